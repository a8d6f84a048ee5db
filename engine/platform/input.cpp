/*
 * Folds a frame's stream of platform events into state that the game can poll. BeginFrame clears
 * what belongs to one frame (movement, presses, releases, wheel, text) and keeps what lasts
 * (positions, held keys, fingers down), so it has to run before the frame's events are fed.
 * Pointer and touches are stored apart: a touch call does not move the pointer, and a platform
 * wanting both sends both.
 */
#include "engine/platform/input.h"

#include <array>
#include <string>

namespace engine {

Key KeyFromName(std::string_view name) {
  std::string n(name);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (n == "escape" || n == "back" || n == "esc") return Key::Escape;
  if (n == "return" || n == "enter") return Key::Return;
  if (n == "backspace") return Key::Backspace;
  if (n == "space") return Key::Space;
  if (n == "tab") return Key::Tab;
  if (n == "left") return Key::Left;
  if (n == "right") return Key::Right;
  if (n == "up") return Key::Up;
  if (n == "down") return Key::Down;
  if (n == "f3") return Key::F3;
  // Relies on A to Z standing together and in order in Key, as Num0 to Num9 must for the digits:
  // "c" gives Key::A + 2.
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (n[0] - '0'));
  return Key::Unknown;
}

void Input::BeginFrame() {
  pointer_.delta = Vec2(0.0f);
  pointer_.pressed = false;
  pointer_.released = false;
  for (TouchPoint& t : touches_) {
    t.delta = Vec2(0.0f);
    t.pressed = false;
  }
  wheel_ = 0.0f;
  pressed_.clear();
  released_.clear();
  text_.clear();
}

void Input::PointerDown(Vec2 position) {
  // Deltas add up over a frame's events: x going from 10 to 14 to 11 leaves 1.
  pointer_.delta += position - pointer_.position;
  pointer_.position = position;
  // A repeated down event while held is no new press.
  if (!pointer_.down) pointer_.pressed = true;
  pointer_.down = true;
}

void Input::PointerMove(Vec2 position) {
  pointer_.delta += position - pointer_.position;
  pointer_.position = position;
}

void Input::PointerUp(Vec2 position) {
  pointer_.delta += position - pointer_.position;
  pointer_.position = position;
  // A click that starts and ends within one frame leaves pressed and released both true and down
  // false.
  if (pointer_.down) pointer_.released = true;
  pointer_.down = false;
}

void Input::TouchDown(long id, Vec2 position) {
  for (TouchPoint& t : touches_)
    if (t.id == id) {
      // A second down for a known id counts as a move, keeping ids unique in the list.
      t.delta += position - t.position;
      t.position = position;
      return;
    }
  touches_.push_back(TouchPoint{id, position, Vec2(0.0f), true});
}

void Input::TouchMove(long id, Vec2 position) {
  // A move for a finger not in the list is ignored.
  for (TouchPoint& t : touches_)
    if (t.id == id) {
      t.delta += position - t.position;
      t.position = position;
    }
}

void Input::TouchUp(long id) {
  // The finger leaves the list at once; the order of the others is kept.
  std::erase_if(touches_, [id](const TouchPoint& t) { return t.id == id; });
}

void Input::KeyDown(Key k) {
  // Tested before the insert, so key repeat from the system does not count as another press.
  if (!held_.count(k)) pressed_.insert(k);
  held_.insert(k);
}

void Input::KeyUp(Key k) {
  // A release counts only if the key was held.
  if (held_.erase(k)) released_.insert(k);
}

}  // namespace engine
