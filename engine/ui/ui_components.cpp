/*
 * Ties the names used in templates to the members and accessors of the UI components. Each
 * component is registered under its type name, then its entries are chained on: Field binds a data
 * member directly, Property goes through a getter and a setter. Two helpers add the entries that
 * several widgets or graphics inherit from a common base. The strings are the template format, so
 * renaming one breaks the templates that use it, while a C++ member can be renamed freely if its
 * string stays.
 */
#include "engine/ui/ui_components.h"

#include "engine/scene/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine::ui {

namespace {

// Binds the members inherited from Selectable for any widget type T derived from it. It returns
// the same registration, so the caller can chain the widget's own entries after these.
template <class T>
ComponentRegistration<T>& SelectableFields(ComponentRegistration<T>& r) {
  return r.Field("interactable", &Selectable::interactable)
      .Field("normalColor", &Selectable::normalColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("fadeDuration", &Selectable::fadeDuration)
      .Field("targetGraphic", &Selectable::targetGraphic);
}

// Does the same for the members inherited from Graphic, which Image and Text share.
template <class T>
ComponentRegistration<T>& GraphicFields(ComponentRegistration<T>& r) {
  return r.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace

void RegisterUiComponents() {
  ComponentRegistry& registry = Components();
  registry.Register<RectTransform>("RectTransform")
      .Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax)
      .Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot)
      .Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition)
      .Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta);
  registry.Register<Canvas>("Canvas")
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("dragThreshold", &Canvas::dragThreshold);
  registry.Register<CanvasScaler>("CanvasScaler")
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  registry.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  // RectMask has no entries to set: naming the type in a template is enough.
  registry.Register<RectMask>("RectMask");

  // The helper takes a non-const reference, so the registration gets a name before it is passed
  // on.
  auto image = registry.Register<Image>("Image");
  GraphicFields(image)
      .Field("sprite", &Image::sprite)
      .Property("imageType", &Image::TypeName, &Image::SetTypeName)
      .Field("border", &Image::border)
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
      .Field("fillCenter", &Image::fillCenter)
      .Property("fillMethod", &Image::FillMethodName, &Image::SetFillMethodName)
      .Field("fillOrigin", &Image::fillOrigin)
      .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect);

  // key and args are written straight to the members without a lookup; Text::Awake calls Relabel,
  // which replaces text when key is not empty. Alignment goes through its name, and an unknown
  // name is logged and leaves the value as it was.
  auto text = registry.Register<Text>("Text");
  GraphicFields(text)
      .Field("text", &Text::text)
      .Field("key", &Text::key)
      .Field("args", &Text::args)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("wrap", &Text::wrap)
      .Field("lineSpacing", &Text::lineSpacing)
      .Property("alignment", &Text::AlignmentName, &Text::SetAlignmentName);

  auto button = registry.Register<Button>("Button");
  SelectableFields(button);

  // isOn uses the setter that does not notify, so applying a template's state does not call the
  // onValueChanged listeners as a click would.
  auto toggle = registry.Register<Toggle>("Toggle");
  SelectableFields(toggle)
      .Field("graphic", &Toggle::graphic)
      .Property("isOn", &Toggle::IsOn, &Toggle::SetIsOnWithoutNotify);

  // content and viewport are stored as paths, not pointers; the component looks the nodes up
  // itself.
  registry.Register<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Property("movementType", &ScrollRect::MovementTypeName, &ScrollRect::SetMovementTypeName)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate);

  // text goes through the accessors of InputField, while textComponent and the other entries are
  // plain members.
  auto input = registry.Register<InputField>("InputField");
  SelectableFields(input)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("caretBlinkRate", &InputField::caretBlinkRate)
      .Field("caretColor", &InputField::caretColor)
      .Field("caretWidth", &InputField::caretWidth)
      .Property("text", &InputField::GetText, &InputField::SetText);
}

}  // namespace engine::ui
