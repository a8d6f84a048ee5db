#pragma once
// Preferences kept in the browser's localStorage, one entry per key: "unpark.<key>" holds the
// value as JSON. localStorage is written at once and survives reloads, so no sync is needed.

#include "engine/platform/preferences.h"

namespace engine {

class WebPreferences : public Preferences {
 public:
  /// The prefix of every entry this class owns in localStorage.
  static constexpr const char* kPrefix = "unpark.";

  /// Loads the values stored by earlier visits.
  WebPreferences();

 protected:
  std::string Read() const override;
  /// Writes the changed entries and removes the deleted ones. A full or disabled store is logged.
  void Write(const std::string& text) const override;
};

}  // namespace engine
