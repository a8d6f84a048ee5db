#pragma once

/// Registers the hint components ("TipManager", "UITip", "FlickLesson") with the engine's component registry.
/// Calling it again is harmless.
void RegisterHintComponents();
