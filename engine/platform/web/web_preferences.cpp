#include "engine/platform/web/web_preferences.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine {
namespace {

// clang-format off
// Storage can be missing or refuse access (privacy settings, sandboxed frames): then the values
// live for this visit only.
EM_JS(char*, unpark_prefs_read, (const char* prefix), {
  var p = UTF8ToString(prefix);
  var values = {};
  try {
    var store = window.localStorage;
    for (var i = 0; i < store.length; i++) {
      var key = store.key(i);
      if (key === null || key.lastIndexOf(p, 0) !== 0) continue;
      try {
        values[key.substring(p.length)] = JSON.parse(store.getItem(key));
      } catch (e) {
        console.warn('[prefs] warning: ignoring unreadable entry ' + key);
      }
    }
  } catch (e) {
    console.warn('[prefs] warning: localStorage is not available: ' + e);
  }
  return allocateUTF8(JSON.stringify(values));
});
EM_JS(void, unpark_prefs_write, (const char* prefix, const char* json), {
  var p = UTF8ToString(prefix);
  try {
    var values = JSON.parse(UTF8ToString(json));
    var store = window.localStorage;
    var stale = [];
    for (var i = 0; i < store.length; i++) {
      var key = store.key(i);
      if (key !== null && key.lastIndexOf(p, 0) === 0 && !Object.prototype.hasOwnProperty.call(values, key.substring(p.length))) stale.push(key);
    }
    stale.forEach(function (key) { store.removeItem(key); });
    Object.keys(values).forEach(function (name) {
      var text = JSON.stringify(values[name]);
      if (store.getItem(p + name) !== text) store.setItem(p + name, text);
    });
  } catch (e) {
    console.warn('[prefs] warning: preferences not saved: ' + e);
  }
});
// clang-format on

}  // namespace

WebPreferences::WebPreferences() {
  // The base constructor cannot reach this class's Read(); load again now that it can.
  LoadFromStore();
}

std::string WebPreferences::Read() const {
  char* text = unpark_prefs_read(kPrefix);
  std::string result = text ? text : "";
  std::free(text);
  return result;
}

void WebPreferences::Write(const std::string& text) const { unpark_prefs_write(kPrefix, text.c_str()); }

}  // namespace engine
