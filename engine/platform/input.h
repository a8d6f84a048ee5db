#pragma once
// The input state of one frame: one pointer (mouse or first touch), the fingers on a touch
// screen, the mouse wheel, keys, typed text.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// Keys the game listens to. Escape is the phone's back key.
enum class Key {
  Unknown, Escape, Return, Backspace, Space, Tab, Left, Right, Up, Down, F3,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
};
/// "escape", "back" (same key), "return", "a".."z", "0".."9", "f3", ...; Unknown otherwise.
Key KeyFromName(std::string_view name);

struct PointerState {
  Vec2 position{0.0f};  ///< pixels, origin bottom-left
  Vec2 delta{0.0f};     ///< movement this frame, pixels
  bool down = false;     ///< held now
  bool pressed = false;  ///< went down this frame
  bool released = false; ///< went up this frame
};

/// One finger on a touch screen.
struct TouchPoint {
  long id = 0;           ///< the platform's finger id, stable while the finger is down
  Vec2 position{0.0f};   ///< pixels, origin bottom-left
  Vec2 delta{0.0f};      ///< movement this frame, pixels
  bool pressed = false;  ///< went down this frame
};

class Input {
 public:
  const PointerState& Pointer() const { return pointer_; }
  /// The fingers down now, in the order they went down; a mouse adds none. The first one also
  /// drives Pointer() on every platform.
  const std::vector<TouchPoint>& Touches() const { return touches_; }
  /// Mouse wheel turned this frame, in notches: positive away from the user (scroll up).
  float Wheel() const { return wheel_; }
  bool GetKey(Key k) const { return held_.count(k) > 0; }
  bool GetKeyDown(Key k) const { return pressed_.count(k) > 0; }
  bool GetKeyUp(Key k) const { return released_.count(k) > 0; }
  /// UTF-8 text typed this frame.
  const std::string& Text() const { return text_; }

  /// Platforms feed events through these, between BeginFrame calls.
  void BeginFrame();
  void PointerDown(Vec2 position);
  void PointerMove(Vec2 position);
  void PointerUp(Vec2 position);
  void TouchDown(long id, Vec2 position);
  void TouchMove(long id, Vec2 position);
  void TouchUp(long id);
  /// Lifts every finger (the window lost focus, the page hid).
  void ClearTouches() { touches_.clear(); }
  void AddWheel(float notches) { wheel_ += notches; }
  void KeyDown(Key k);
  void KeyUp(Key k);
  void AddText(std::string_view utf8) { text_ += utf8; }

 private:
  PointerState pointer_;
  std::vector<TouchPoint> touches_;
  float wheel_ = 0.0f;
  std::set<Key> held_, pressed_, released_;
  std::string text_;
};

}  // namespace engine
