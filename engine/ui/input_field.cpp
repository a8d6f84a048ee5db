/*
 * Holds a UTF-8 value and a caret counted in code points, and edits them from the frame's input
 * while focused. Clicks and selection start an edit; deselection, disabling, Return or losing
 * interactability end it. Each frame Update applies typing, then Backspace, then the arrow keys,
 * and Show copies the result to the Text found by Display. Byte offsets are derived from the caret
 * just before the string is cut, so multi-byte characters stay whole.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace engine::ui {

void InputField::SetText(std::string value) {
  if (characterLimit > 0 && Utf8Length(value) > characterLimit) value.resize(Utf8Offset(value, characterLimit));
  const bool changed = value != text_;
  text_ = std::move(value);
  caret_ = Utf8Length(text_);
  // Templates set the value before the children (and so the display) exist.
  if (awake_) Show();
  // Comes last, so listeners read the new value and caret. Setting an equal value still moves the
  // caret to the end but tells nobody.
  if (changed) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  // One press may arrive as both a select and a click; the second call stops here.
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  caret_ = Utf8Length(text_);
  blinkClock_ = 0.0f;
  SetPlatformTextInput(true);
  Show();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run, so a nested call returns at once and the edit ends once.
  focused_ = false;
  SetPlatformTextInput(false);
  Show();
  onEndEdit.Invoke(text_);
}

void InputField::Awake() {
  awake_ = true;
  Show();
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnSelect() { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::Update() {
  if (!focused_) {
    Show();
    return;
  }
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  const Input& input = GetEngine().GetInput();
  if (!input.Text().empty()) Insert(input.Text());
  if (input.GetKeyDown(Key::Backspace)) RemoveBeforeCaret();
  // Measured after typing and Backspace, so Right stops at the current end.
  const int length = Utf8Length(text_);
  if (input.GetKeyDown(Key::Left) && caret_ > 0) --caret_, blinkClock_ = 0.0f;
  if (input.GetKeyDown(Key::Right) && caret_ < length) ++caret_, blinkClock_ = 0.0f;
  blinkClock_ += GetEngine().GetTime().deltaTime;
  if (input.GetKeyDown(Key::Return)) {
    DeactivateInputField();
    return;
  }
  Show();
}

// With "ab", the caret at 1 and a limit of 3, typing "xy" accepts only x: the value becomes "axb"
// and the caret 2.
void InputField::Insert(const std::string& typed) {
  std::string accepted;
  int length = Utf8Length(text_);
  for (char32_t c : DecodeUtf8(typed)) {
    // One line of text: control characters (new lines, tabs, delete) are not typed into it.
    if (c < 0x20 || c == 0x7F) continue;
    if (characterLimit > 0 && length >= characterLimit) break;
    AppendUtf8(accepted, c);
    ++length;
  }
  if (accepted.empty()) return;
  text_.insert(Utf8Offset(text_, caret_), accepted);
  caret_ += Utf8Length(accepted);
  blinkClock_ = 0.0f;
  onValueChanged.Invoke(text_);
}

void InputField::RemoveBeforeCaret() {
  if (caret_ <= 0) return;
  const size_t from = Utf8Offset(text_, caret_ - 1);
  const size_t to = Utf8Offset(text_, caret_);
  text_.erase(from, to - from);
  --caret_;
  blinkClock_ = 0.0f;
  onValueChanged.Invoke(text_);
}

Text* InputField::Display() {
  // Looked up again while missing: code may add the text after the field.
  if (!display_ || resolvedDisplay_ != textComponent) {
    resolvedDisplay_ = textComponent;
    const Node* node = textComponent.empty() ? &GetNode() : GetNode().Find(textComponent);
    display_ = node ? node->GetComponent<Text>() : nullptr;
    if (!display_ && warnedDisplay_ != textComponent) {
      warnedDisplay_ = textComponent;
      LogWarning("ui", "input field '" + GetNode().Name() + "': no Text at '" + textComponent + "'");
    }
  }
  return display_.Get();
}

void InputField::Show() {
  if (Text* display = Display()) {
    display->text = text_;
    const float period = caretBlinkRate > 0.0f ? 1.0f / caretBlinkRate : 0.0f;
    // At 0.85 blinks per second the period is about 1.18 s, with the caret visible for the first
    // 0.59 s. Edits and caret moves zero the clock, so it shows at once.
    const bool caretOn = focused_ && (period <= 0.0f || std::fmod(blinkClock_, period) < period * 0.5f);
    if (caretOn)
      display->ShowCaret(caret_, caretColor, caretWidth);
    else
      display->HideCaret();
  }
  if (!placeholder.empty())
    if (const Node* node = GetNode().Find(placeholder))
      if (Graphic* g = node->GetComponent<Graphic>()) g->SetEnabled(text_.empty());
}

void InputField::SetPlatformTextInput(bool on) {
  if (GetNode().GetScene().HasEngine()) GetEngine().GetPlatform().SetTextInput(on, characterLimit);
}

}  // namespace engine::ui
