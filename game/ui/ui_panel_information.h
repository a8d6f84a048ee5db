#pragma once
// One entry of the panel catalogue "UI/UIPanelType":
//   {"infoList": [{"panelTypeString": "HOME_PAGE", "path": "HomePage"}, ...]}
// path is the panel template's game path below "UI/".

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ui/ui_panel_type.h"

struct UIPanelInformation {
  /// Not read from the file: parsed from panelTypeString right after the entry is read.
  UIPanelType panelType = UIPanelType::HOME_PAGE;
  /// The value's name ("HOME_PAGE").
  std::string panelTypeString;
  /// The template's path below "UI/" ("HomePage" for "UI/HomePage").
  std::string path;
};

/// The catalogue's root record.
struct UIPanelTypeJson {
  std::vector<UIPanelInformation> infoList;
};

/// Reads a catalogue document. Entries that cannot be used (not an object, a member missing or
/// not a string, a panelTypeString that names no UIPanelType) are left out, each with a line in
/// problems; a root that is not an object with an "infoList" array gives an empty list and a
/// problem. Duplicates are kept here; the panel manager decides which one serves.
UIPanelTypeJson ReadUIPanelTypeJson(const nlohmann::json& document, std::vector<std::string>& problems);
