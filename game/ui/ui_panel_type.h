#pragma once
// The names of the game's panels. Callers and the panel catalogue use them; the values are fixed.

#include <cstdint>
#include <optional>
#include <string_view>

enum class UIPanelType : std::int32_t {
  HOUSE_PAGE = 0,     ///< HousePage
  SHOP_PAGE = 1,      ///< ShopPage
  HOME_PAGE = 2,      ///< HomePage, the in-level page
  SIGN_PAGE = 3,      ///< SignPage, the sign-in calendar
  SIGN_PANEL = 4,     ///< SignPanle, the reward of one sign-in day
  WIN_PAGE = 5,       ///< WinPage
  LOSE_PAGE = 6,      ///< LosePage
  SKIN_PAGE = 7,      ///< SkinPage
  TREASURE_PAGE = 8,  ///< TreasurePage
  QUIT_PAGE = 9,      ///< QuitPage
  CODE_PANEL = 10,    ///< CodePanel
};

/// Number of UIPanelType values.
inline constexpr int kUIPanelTypeCount = 11;

/// The value's name as in the catalogue ("HOME_PAGE"); "UNKNOWN" outside the enumeration.
std::string_view UIPanelTypeName(UIPanelType type);
/// The value named name, exact and case-sensitive ("HOME_PAGE"), or nullopt.
std::optional<UIPanelType> ParseUIPanelType(std::string_view name);
