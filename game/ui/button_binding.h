#pragma once
// Wiring a page's buttons in one call: find the button by node name, attach its handler and the
// game's click sound. The click sound is one shared listener per button, so giving it again
// (a page that wires its buttons at every entry) never makes one press sound twice.

#include <functional>
#include <string_view>

namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

/// Gives button the click sound (SoundType::OnButtonClick through the sound manager) unless it
/// has it already. True when it was added now.
bool AddClickSound(engine::ui::Button& button);

/// Gives every button on root and its descendants that is active now the click sound, once each
/// (AddClickSound): a page that calls this at every entry still sounds once per press.
void AddClickSounds(engine::Node& root);

/// The button on the node named name below root (see FindWidget), with onClick and then the
/// click sound added. Null, with a warning naming the layout, when there is no such button.
engine::ui::Button* BindButton(const engine::Node& root, std::string_view name, std::function<void()> onClick);
