#pragma once
// JSON forms of the value types content files use: bool, int, float, string, Vec2/3/4 as
// [x, y(, z(, w))], Rgba as [r, g, b, a] (a may be left out: 1), and arrays of any of them.
//
// JsonRead checks the shape and never throws: outside data that does not fit is an error message.
// JsonWrite writes floats as their shortest decimal form, so 0.1f is written as 0.1 and a value
// read back from a file compares equal to the file's own number.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {

/// The double whose shortest decimal form is the float's shortest decimal form (0.1f -> 0.1).
double JsonNumber(float value);

/// Reads a value of one of the supported types; false (with a reason in error) when the JSON does
/// not have the right shape, leaving out unchanged.
bool JsonRead(const nlohmann::json& j, bool& out, std::string& error);
bool JsonRead(const nlohmann::json& j, int& out, std::string& error);
bool JsonRead(const nlohmann::json& j, float& out, std::string& error);
bool JsonRead(const nlohmann::json& j, std::string& out, std::string& error);
bool JsonRead(const nlohmann::json& j, Vec2& out, std::string& error);
bool JsonRead(const nlohmann::json& j, Vec3& out, std::string& error);
bool JsonRead(const nlohmann::json& j, Vec4& out, std::string& error);
bool JsonRead(const nlohmann::json& j, Rgba& out, std::string& error);

template <class T>
bool JsonRead(const nlohmann::json& j, std::vector<T>& out, std::string& error) {
  if (!j.is_array()) {
    error = "expected an array";
    return false;
  }
  std::vector<T> values;
  values.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    T value{};
    if (!JsonRead(j[i], value, error)) {
      error = "[" + std::to_string(i) + "]: " + error;
      return false;
    }
    values.push_back(std::move(value));
  }
  out = std::move(values);
  return true;
}

/// Writes a value of one of the supported types.
inline nlohmann::json JsonWrite(bool v) { return v; }
inline nlohmann::json JsonWrite(int v) { return v; }
inline nlohmann::json JsonWrite(float v) { return JsonNumber(v); }
inline nlohmann::json JsonWrite(const std::string& v) { return v; }
nlohmann::json JsonWrite(Vec2 v);
nlohmann::json JsonWrite(Vec3 v);
nlohmann::json JsonWrite(Vec4 v);
nlohmann::json JsonWrite(const Rgba& v);

template <class T>
nlohmann::json JsonWrite(const std::vector<T>& values) {
  nlohmann::json out = nlohmann::json::array();
  for (const T& v : values) out.push_back(JsonWrite(v));
  return out;
}

/// Whether T is one of the types JsonRead / JsonWrite know.
template <class T>
struct IsJsonValue
    : std::bool_constant<std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                         std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                         std::is_same_v<T, Vec4> || std::is_same_v<T, Rgba>> {};
template <class T>
struct IsJsonValue<std::vector<T>> : IsJsonValue<T> {};

/// nlohmann's to_json / from_json for Rgba, so json(color) and j.get<Rgba>() work in game code.
/// from_json on a wrong shape logs a warning and leaves the colour unchanged.
void to_json(nlohmann::json& j, const Rgba& v);
void from_json(const nlohmann::json& j, Rgba& v);
/// Logs a shape error met by a from_json adapter (which cannot return one).
void LogJsonShapeError(const std::string& error);

}  // namespace engine

namespace nlohmann {
/// json(vec) and j.get<Vec3>() for glm float vectors, as arrays.
template <glm::length_t L, glm::qualifier Q>
struct adl_serializer<glm::vec<L, float, Q>> {
  static void to_json(json& j, const glm::vec<L, float, Q>& v) { j = engine::JsonWrite(glm::vec<L, float>(v)); }
  static void from_json(const json& j, glm::vec<L, float, Q>& v) {
    glm::vec<L, float> value(v);
    std::string error;
    if (engine::JsonRead(j, value, error))
      v = value;
    else
      engine::LogJsonShapeError(error);
  }
};
}  // namespace nlohmann
