#pragma once
// Key-value preferences: strings, ints and floats, kept in one JSON file (localStorage on the web).

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Preferences {
 public:
  /// An empty path keeps the values in memory only.
  explicit Preferences(std::string path = {});
  virtual ~Preferences() = default;

  bool HasKey(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void DeleteKey(std::string_view key);
  /// Writes the values out (called after every change).
  virtual void Save();

 protected:
  /// The stored text, and the place to restore from; backends override where values live.
  virtual std::string Read() const;
  virtual void Write(const std::string& text) const;
  void LoadFromStore();

  nlohmann::json values_ = nlohmann::json::object();
  std::string path_;
};

}  // namespace engine
