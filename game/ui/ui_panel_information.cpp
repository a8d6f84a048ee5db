/*
 * Turns the parsed catalogue document into typed entries, checking the root first and then each
 * entry by itself. A bad entry costs only itself and adds one line to problems, which the caller
 * logs.
 */
#include "game/ui/ui_panel_information.h"

namespace {

bool ReadString(const nlohmann::json& entry, const char* key, std::string& out) {
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

UIPanelTypeJson ReadUIPanelTypeJson(const nlohmann::json& document, std::vector<std::string>& problems) {
  UIPanelTypeJson catalogue;
  const auto list = document.is_object() ? document.find("infoList") : document.end();
  // The order of the tests matters: list may be dereferenced only once it is known not to be the
  // end iterator.
  if (!document.is_object() || list == document.end() || !list->is_array()) {
    problems.push_back("expected an object with an \"infoList\" array");
    return catalogue;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    // The position in the file, counted from 0: the second entry is reported as "infoList[1]".
    const std::string at = "infoList[" + std::to_string(i) + "]";
    UIPanelInformation info;
    if (!entry.is_object() || !ReadString(entry, "panelTypeString", info.panelTypeString) ||
        !ReadString(entry, "path", info.path)) {
      problems.push_back(at + ": expected string members \"panelTypeString\" and \"path\"");
      continue;
    }
    // panelType defaults to HOME_PAGE, so an entry with an unknown name must be dropped here or it
    // would pass for the home page.
    const auto type = ParseUIPanelType(info.panelTypeString);
    if (!type) {
      problems.push_back(at + ": \"" + info.panelTypeString + "\" names no panel type");
      continue;
    }
    info.panelType = *type;
    catalogue.infoList.push_back(std::move(info));
  }
  return catalogue;
}
