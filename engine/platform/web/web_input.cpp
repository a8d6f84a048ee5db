/*
 * Browser event callbacks turn mouse, touch, wheel and key events into small records and append
 * them to one queue; nothing reaches the engine at that moment. Once a frame Drain replays the
 * queue in order into Input, converting positions with the canvas geometry of that frame, and then
 * collects typed text, which the page gathers separately. The held keys, the mouse button and the
 * driving finger are tracked at arrival time, so they can be ahead of what Input has seen.
 * ReleaseAll uses that state to queue the matching releases when focus is lost.
 */
#include "engine/platform/web/web_input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr size_t kMaxQueued = 512;  // events kept while no frame runs; older moves are merged

// clang-format off
EM_JS(char*, unpark_take_text, (), {
  var text = Module['unparkText'].take();
  return text ? allocateUTF8(text) : 0;
});
// A max of 0 is passed only when the destructor switches the field off; SetTextInput replaces
// limits of zero or less with kMaxPendingText.
EM_JS(void, unpark_set_text_input, (int on, int max), {
  Module['unparkText'].enable(!!on, max);
});
// clang-format on

bool IsLetterOrDigit(Key k) { return (k >= Key::A && k <= Key::Z) || (k >= Key::Num0 && k <= Key::Num9); }

}  // namespace

// Each registration hands the browser a raw this pointer, so the object must stay at one address
// until the destructor has removed them.
WebInput::WebInput() {
  emscripten_set_mousedown_callback(kCanvas, this, true, &WebInput::OnMouse);
  // Moves and releases are followed on the whole window, so a drag that leaves the canvas ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebInput::OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebInput::OnMouse);
  // A touch keeps reporting to the element it began on, so the canvas is enough here even when the
  // finger slides off it.
  emscripten_set_touchstart_callback(kCanvas, this, true, &WebInput::OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, true, &WebInput::OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, true, &WebInput::OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, true, &WebInput::OnTouch);
  emscripten_set_wheel_callback(kCanvas, this, true, &WebInput::OnWheel);
  // Keys are taken from the window, so the canvas needs no keyboard focus.
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebInput::OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebInput::OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebInput::OnBlur);
}

// Registering a null callback removes the old one. Targets and event types must mirror the
// constructor's list, or a later event would call into a destroyed object.
WebInput::~WebInput() {
  emscripten_set_mousedown_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_touchstart_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_touchmove_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_touchend_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_wheel_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  if (textInput_) unpark_set_text_input(0, 0);
}

// Tries the named keys, then the typed character, then the physical key code; anything else is
// Unknown, which OnKey leaves to the browser. The arithmetic needs A to Z and Num0 to Num9 to be
// consecutive in Key: "c" gives Key::A + 2.
Key WebInput::KeyFromDom(const std::string& key, const std::string& code) {
  static const struct {
    const char* dom;
    Key key;
  } named[] = {
      {"Escape", Key::Escape}, {"Esc", Key::Escape},         {"Enter", Key::Return}, {"Backspace", Key::Backspace},
      {" ", Key::Space},       {"Spacebar", Key::Space},     {"Tab", Key::Tab},      {"ArrowLeft", Key::Left},
      {"Left", Key::Left},     {"ArrowRight", Key::Right},   {"Right", Key::Right},  {"ArrowUp", Key::Up},
      {"Up", Key::Up},         {"ArrowDown", Key::Down},     {"Down", Key::Down},    {"F3", Key::F3},
      {"GoBack", Key::Escape}, {"BrowserBack", Key::Escape},
  };
  for (const auto& n : named) {
    if (key == n.dom) return n.key;
  }
  // The strings are UTF-8, so a letter outside ASCII has more than one byte and falls through to
  // the code: a Cyrillic letter typed on "KeyA" still gives Key::A.
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
  }
  // Other keyboard layouts type other characters on these keys; the physical key still counts.
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
  // On a layout where the top row types "&" unshifted, code "Digit1" still gives Num1.
  if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (code[5] - '0'));
  if (code == "NumpadEnter") return Key::Return;
  return Key::Unknown;
}

void WebInput::Queue(Event event) {
  // Remembered so that ReleaseAll can lift the pointer where it last was, as a blur event carries
  // no position.
  if (event.kind == Kind::PointerDown || event.kind == Kind::PointerMove || event.kind == Kind::PointerUp) {
    lastX_ = event.clientX;
    lastY_ = event.clientY;
  }
  // Only neighbouring moves merge, so a move is not carried across a press or release and a drag
  // keeps its start and end points.
  if (event.kind == Kind::PointerMove && !queue_.empty() && queue_.back().kind == Kind::PointerMove) {
    queue_.back() = event;
    return;
  }
  if (event.kind == Kind::TouchMove && !queue_.empty() && queue_.back().kind == Kind::TouchMove &&
      queue_.back().touch == event.touch) {
    queue_.back() = event;
    return;
  }
  // At the cap the oldest pointer move is given up first, since a later position replaces it. With
  // no such move queued, the oldest event of any kind goes.
  if (queue_.size() >= kMaxQueued) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (it->kind == Kind::PointerMove) {
        queue_.erase(it);
        break;
      }
    }
    if (queue_.size() >= kMaxQueued) queue_.pop_front();
  }
  queue_.push_back(event);
}

int WebInput::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto& in = *static_cast<WebInput*>(self);
  Event ev;
  ev.clientX = static_cast<double>(e->clientX);
  ev.clientY = static_cast<double>(e->clientY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      // Only the primary button acts as the pointer; the others keep their browser behaviour.
      if (e->button != 0) return 0;
      in.mouseDown_ = true;
      ev.kind = Kind::PointerDown;
      in.Queue(ev);
      // Keeps the focus where it is (the text field, while one is in use).
      return 1;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      // Bit 1 of buttons is the primary button's current state, so a clear bit while mouseDown_ is
      // set means its release was missed.
      if (in.mouseDown_ && (e->buttons & 1) == 0) {
        // The button came up outside the window, where no mouseup reaches the page.
        in.mouseDown_ = false;
        ev.kind = Kind::PointerUp;
      } else {
        ev.kind = Kind::PointerMove;
      }
      in.Queue(ev);
      return 0;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      // The window also reports releases of presses that began outside the canvas; without a press
      // of ours they are dropped.
      if (e->button != 0 || !in.mouseDown_) return 0;
      in.mouseDown_ = false;
      ev.kind = Kind::PointerUp;
      in.Queue(ev);
      return 0;
    default:
      return 0;
  }
}

int WebInput::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  auto& in = *static_cast<WebInput*>(self);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that are merely still down, and those would otherwise be queued
    // again with each event.
    if (!t.isChanged) continue;
    Event ev;
    ev.clientX = static_cast<double>(t.clientX);
    ev.clientY = static_cast<double>(t.clientY);
    // Every finger is listed for pinches; the first one also drives the pointer.
    Event finger = ev;
    finger.touch = t.identifier;
    // A cancelled touch counts as lifted, like an ended one.
    finger.kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Kind::TouchDown
                  : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::TouchMove
                                                       : Kind::TouchUp;
    in.Queue(finger);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      // The pointer stays with its first finger until that one lifts. Fingers already down do not
      // take over; the next new touch does.
      if (in.touchId_ >= 0) continue;  // a second finger does not move the pointer
      in.touchId_ = t.identifier;
      ev.kind = Kind::PointerDown;
    } else if (t.identifier != in.touchId_) {
      continue;
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      ev.kind = Kind::PointerMove;
    } else {
      in.touchId_ = -1;
      ev.kind = Kind::PointerUp;
    }
    in.Queue(ev);
  }
  // Handled: no scrolling, no zoom, and no mouse events made up from the touch.
  return 1;
}

int WebInput::OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
  // A notch of a mouse wheel is about 100 pixels or 3 lines; a touchpad sends smaller steps.
  const double unit = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
  Event ev;
  ev.kind = Kind::Wheel;
  // The DOM counts scrolling down as positive, hence the sign: a deltaY of 100 pixels becomes -1
  // notch, and -3 lines become +1.
  ev.notches = static_cast<float>(-e->deltaY / unit);
  // A purely sideways scroll has no vertical turn and is not queued.
  if (ev.notches != 0.0f) static_cast<WebInput*>(self)->Queue(ev);
  return 1;  // the page does not scroll under the game
}

int WebInput::OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
  auto& in = *static_cast<WebInput*>(self);
  if (e->ctrlKey || e->metaKey) return 0;  // the browser's own shortcuts
  const Key key = KeyFromDom(e->key, e->code);
  if (key == Key::Unknown) return 0;
  Event ev;
  ev.key = key;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    ev.kind = Kind::KeyDown;
    // Auto-repeat queues further KeyDown events, but the set keeps one entry per key, so
    // ReleaseAll sends a single KeyUp for it.
    in.held_.insert(key);
  } else {
    ev.kind = Kind::KeyUp;
    in.held_.erase(key);
  }
  in.Queue(ev);
  // While the text field is in use its keys must reach it (an input method edits with them).
  if (in.textInput_) return key == Key::Escape || key == Key::F3 || key == Key::Tab;
  // Alt with a letter or digit is still queued for the game, but the browser may act on it too;
  // other recognised keys are consumed.
  return !(e->altKey && IsLetterOrDigit(key));
}

int WebInput::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebInput*>(self)->ReleaseAll();
  return 0;
}

// The releases go through the queue rather than straight to Input, so they stay behind presses
// that no frame has applied yet.
void WebInput::ReleaseAll() {
  for (Key k : held_) {
    Event ev;
    ev.kind = Kind::KeyUp;
    ev.key = k;
    Queue(ev);
  }
  held_.clear();
  // Mouse and touch share one pointer, so one release covers both.
  if (mouseDown_ || touchId_ >= 0) {
    Event ev;
    ev.kind = Kind::PointerUp;
    ev.clientX = lastX_;
    ev.clientY = lastY_;
    Queue(ev);
  }
  mouseDown_ = false;
  touchId_ = -1;
  // Queued even when no finger is known to be down, after any earlier touch events, so no finger
  // stays listed.
  Event clear;
  clear.kind = Kind::TouchClear;
  Queue(clear);
}

void WebInput::SetTextInput(bool on, int maxCharacters) {
  // A new limit for a field that is already on is not passed along; it applies once the field is
  // switched off and on again.
  if (on == textInput_) return;
  textInput_ = on;
  // A paste of megabytes would otherwise be copied into the heap whole (and the heap never
  // shrinks) before the field kept its few characters.
  unpark_set_text_input(on ? 1 : 0, maxCharacters > 0 ? maxCharacters : kMaxPendingText);
}

void WebInput::Drain(Input& input, const CanvasGeometry& canvas) {
  // Drawable pixels per CSS pixel. With a 800x600 canvas at left 100, top 50 and a 1600x1200
  // buffer, both scales are 2, and client point (300, 150) becomes (400, 1000): y is measured up
  // from the bottom edge. The CSS sizes must not be zero.
  const double sx = canvas.width / canvas.cssWidth;
  const double sy = canvas.height / canvas.cssHeight;
  auto toPixels = [&](const Event& ev) {
    return Vec2(static_cast<float>((ev.clientX - canvas.left) * sx),
                static_cast<float>((canvas.cssHeight - (ev.clientY - canvas.top)) * sy));
  };
  bool pointerPressed = false;
  std::set<Key> keysPressed;
  while (!queue_.empty()) {
    const Event ev = queue_.front();
    // Stops before the pop, so the release and everything behind it keep their order for the next
    // frame. Two quick taps queued as down, up, down, up take three frames: down; up and down; up.
    if (ev.kind == Kind::PointerUp && pointerPressed) break;
    // Only a press applied in this same call holds a release back; a key pressed in an earlier
    // frame is released at once.
    if (ev.kind == Kind::KeyUp && keysPressed.count(ev.key)) break;
    queue_.pop_front();
    switch (ev.kind) {
      case Kind::PointerDown:
        input.PointerDown(toPixels(ev));
        pointerPressed = true;
        break;
      case Kind::PointerMove:
        input.PointerMove(toPixels(ev));
        break;
      case Kind::PointerUp:
        input.PointerUp(toPixels(ev));
        break;
      case Kind::KeyDown:
        input.KeyDown(ev.key);
        keysPressed.insert(ev.key);
        break;
      case Kind::KeyUp:
        input.KeyUp(ev.key);
        break;
      case Kind::TouchDown:
        input.TouchDown(ev.touch, toPixels(ev));
        break;
      case Kind::TouchMove:
        input.TouchMove(ev.touch, toPixels(ev));
        break;
      case Kind::TouchUp:
        input.TouchUp(ev.touch);
        break;
      case Kind::TouchClear:
        input.ClearTouches();
        break;
      case Kind::Wheel:
        input.AddWheel(ev.notches);
        break;
    }
  }
  // Text is taken even when the loop stopped early, so it can reach Input ahead of key events
  // still queued.
  if (textInput_) {
    if (char* text = unpark_take_text()) {
      input.AddText(text);
      // The text was allocated on the heap by the script side for this call, so it is freed here
      // after use.
      std::free(text);
    }
  }
}

}  // namespace engine
