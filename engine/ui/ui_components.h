#pragma once
// Puts the UI's components in the component registry, so templates can build UI layouts:
//   {"name": "Play", "components": [
//     {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [400, 120]},
//     {"type": "Image", "sprite": "UI/Button", "imageType": "Sliced", "border": [24, 24, 24, 24]}]}
// Enumerations are written by name ("Sliced", "Radial360", "MiddleCenter", "Elastic").

namespace engine::ui {

/// Registers RectTransform, Canvas, CanvasScaler, CanvasGroup, RectMask, Image, Text, Button,
/// Toggle, ScrollRect and InputField. Calling it again is harmless.
void RegisterUiComponents();

}  // namespace engine::ui
