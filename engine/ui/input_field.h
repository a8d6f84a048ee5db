#pragma once
// A one-line text box. A press on it gives it the focus: the platform's text entry turns on (the
// phone's keyboard opens), typed text goes in at the caret, Backspace removes the character
// before it, Left and Right move it, Return ends the edit. A press anywhere else, or the field
// losing its interactable state, ends the edit too and turns text entry off.

#include <string>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Text;
class Graphic;

class InputField : public Selectable, public PointerClickHandler, public SelectHandler {
 public:
  /// The Text that shows the value, as a path below this node.
  std::string textComponent = "Text";
  /// A graphic shown while the value is empty ("Placeholder"); empty: none.
  std::string placeholder;
  /// The most characters (code points) the value may hold; 0: no limit.
  int characterLimit = 0;
  /// Caret blinks per second; 0 keeps it steady.
  float caretBlinkRate = 0.85f;
  Rgba caretColor{0.2f, 0.2f, 0.2f, 1.0f};
  /// Caret width, canvas units.
  float caretWidth = 4.0f;

  /// The value changed (typing, Backspace, SetText).
  UiEvent<const std::string&> onValueChanged;
  /// The edit ended (Return, a press elsewhere, the field switched off).
  UiEvent<const std::string&> onEndEdit;

  /// The value, UTF-8.
  const std::string& GetText() const { return text_; }
  /// Sets the value, cut to the character limit; the caret goes to its end.
  void SetText(std::string value);
  /// Whether the field is being edited.
  bool IsFocused() const { return focused_; }
  /// The caret, as a character (code point) index into the value.
  int CaretPosition() const { return caret_; }
  /// Starts and ends an edit from code.
  void ActivateInputField();
  void DeactivateInputField();

  void Awake() override;
  void OnPointerClick(const PointerEvent& event) override;
  void OnSelect() override;
  void OnDeselect() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Insert(const std::string& typed);
  void RemoveBeforeCaret();
  void Show();
  Text* Display();
  void SetPlatformTextInput(bool on);

  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
  bool awake_ = false;
  float blinkClock_ = 0.0f;
  Ref<Text> display_;
  std::string resolvedDisplay_;
  std::string warnedDisplay_;
};

}  // namespace engine::ui
