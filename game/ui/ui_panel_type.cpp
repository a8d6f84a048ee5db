/*
 * Converts panel types to their catalogue names and back through one table.
 */
#include "game/ui/ui_panel_type.h"

#include <array>

namespace {

// A name's index is its enum value, so the order must follow UIPanelType: "SIGN_PANEL" at index 4
// is SIGN_PANEL = 4.
constexpr std::array<std::string_view, kUIPanelTypeCount> kNames = {
    "HOUSE_PAGE", "SHOP_PAGE", "HOME_PAGE",     "SIGN_PAGE", "SIGN_PANEL", "WIN_PAGE",
    "LOSE_PAGE",  "SKIN_PAGE", "TREASURE_PAGE", "QUIT_PAGE", "CODE_PANEL",
};

}  // namespace

std::string_view UIPanelTypeName(UIPanelType type) {
  // The range test comes before the lookup, so -1 or 11 gives "UNKNOWN".
  const auto i = static_cast<int>(type);
  return i >= 0 && i < kUIPanelTypeCount ? kNames[static_cast<size_t>(i)] : std::string_view("UNKNOWN");
}

std::optional<UIPanelType> ParseUIPanelType(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<UIPanelType>(i);
  return std::nullopt;
}
