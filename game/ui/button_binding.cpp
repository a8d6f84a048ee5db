/*
 * Attaches handlers and the shared click sound to buttons, with BindButton and AddClickSounds both
 * going through AddClickSound so that the once-per-button rule holds whichever is called first.
 */
#include "game/ui/button_binding.h"

#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "game/audio/audio_manager.h"
#include "game/ui/widget_lookup.h"

namespace {
// The key of the click-sound listener: its address is what makes the listener one per button.
constexpr char kClickSoundKey = 0;
}  // namespace

bool AddClickSound(engine::ui::Button& button) {
  return button.onClick.AddListenerOnce(&kClickSoundKey,
                                        [] { AudioManager::Get().PlaySourceEffect(SoundType::OnButtonClick); });
}

void AddClickSounds(engine::Node& root) {
  // The false argument leaves out inactive buttons; one activated later needs another call.
  for (engine::ui::Button* button : root.GetComponentsInChildren<engine::ui::Button>(false)) AddClickSound(*button);
}

engine::ui::Button* BindButton(const engine::Node& root, std::string_view name, std::function<void()> onClick) {
  engine::ui::Button* button = FindWidget<engine::ui::Button>(root, name);
  if (!button) return nullptr;
  // Added without a key, so the once-only rule covers the sound and not this handler.
  button->onClick.AddListener(std::move(onClick));
  AddClickSound(*button);
  return button;
}
