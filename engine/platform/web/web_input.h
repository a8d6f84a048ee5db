#pragma once
// Pointer, touches, the wheel, keys and typed text from the page, queued as they arrive between frames and
// fed into the engine's Input at the start of the next frame. Positions are converted from CSS
// pixels on the page to drawable pixels with the origin at the bottom-left.

#include <deque>
#include <set>
#include <string>

#include "engine/platform/input.h"

struct EmscriptenMouseEvent;
struct EmscriptenTouchEvent;
struct EmscriptenWheelEvent;
struct EmscriptenKeyboardEvent;
struct EmscriptenFocusEvent;

namespace engine {

/// Where the canvas is on the page and how big its drawing buffer is.
struct CanvasGeometry {
  double left = 0.0, top = 0.0;            ///< CSS pixels from the viewport's top-left
  double cssWidth = 1.0, cssHeight = 1.0;  ///< CSS pixels
  int width = 1, height = 1;               ///< drawable pixels
};

class WebInput {
 public:
  /// Listens on the page's canvas (selector "#canvas") and window.
  WebInput();
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  /// Applies the queued events to input. A release that follows a press of the same frame waits
  /// for the next frame, so every tap is seen as held for at least one frame.
  void Drain(Input& input, const CanvasGeometry& canvas);
  /// Releases the pointer and every held key (the page lost focus or was hidden).
  void ReleaseAll();
  /// Shows or hides the text field that takes typed text (and a phone's keyboard). The page keeps
  /// at most maxCharacters of it (kMaxPendingText when 0) until the next frame takes them.
  void SetTextInput(bool on, int maxCharacters);
  /// The most text the page keeps for a field with no limit of its own, in characters.
  static constexpr int kMaxPendingText = 1024;

  /// The engine key for a DOM KeyboardEvent's key and code ("a", "KeyA"; "Escape"; "ArrowLeft").
  static Key KeyFromDom(const std::string& key, const std::string& code);

 private:
  enum class Kind {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchClear,
    Wheel,
  };
  struct Event {
    Kind kind = Kind::PointerMove;
    double clientX = 0.0, clientY = 0.0;  ///< CSS pixels
    Key key = Key::Unknown;
    long touch = 0;        ///< the finger of a Touch event
    float notches = 0.0f;  ///< a Wheel event's turn, positive away from the user
  };

  static int OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static int OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
  static int OnWheel(int type, const EmscriptenWheelEvent* event, void* self);
  static int OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
  static int OnBlur(int type, const EmscriptenFocusEvent* event, void* self);
  void Queue(Event event);

  std::deque<Event> queue_;
  std::set<Key> held_;
  bool mouseDown_ = false;
  long touchId_ = -1;  // the one touch that drives the pointer; -1 when none
  double lastX_ = 0.0, lastY_ = 0.0;
  bool textInput_ = false;
};

}  // namespace engine
