/*
 * Converts between JSON and the engine's scalar, vector and colour types. Vectors and colours go
 * through ReadFloats and WriteFloats, which hand each element to the float JsonRead and to
 * JsonNumber, so range checks and rounding are the same everywhere. Readers report a misfit
 * through error, while the from_json adapter can only log it.
 */
#include "engine/assets/json_convert.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {

// Reads into a local array first, so a bad later element leaves out untouched. That array holds
// four floats, so maxCount must not exceed 4.
bool ReadFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, std::string& error) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
    error = minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                 : "expected an array of " + std::to_string(minCount) + " to " +
                                       std::to_string(maxCount) + " numbers";
    return false;
  }
  float values[4] = {};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!JsonRead(j[i], values[i], error)) {
      // Prefixes the element's index: [1, "a"] gives "[1]: expected a number".
      error = "[" + std::to_string(i) + "]: " + error;
      return false;
    }
  }
  // Copies only as many values as the JSON holds; the rest of out keeps what the caller put there,
  // which the Rgba reader uses for alpha.
  for (size_t i = 0; i < j.size(); ++i) out[i] = values[i];
  return true;
}

template <class V>
nlohmann::json WriteFloats(const V& v, int count) {
  nlohmann::json out = nlohmann::json::array();
  for (int i = 0; i < count; ++i) out.push_back(JsonNumber(v[i]));
  return out;
}

}  // namespace

double JsonNumber(float value) {
  if (!std::isfinite(value)) return 0.0;  // JSON has no infinities; writing null would not read back
  char text[32];
  // The shortest of 6..9 significant digits that reads back as the same float.
  for (int digits = 6; digits <= 9; ++digits) {
    // 0.1f passes at 6 digits as "0.1". 16777216 does not: 6 digits give 16777200 and 7 give
    // 16777220, so it takes 8. Nine digits are enough for any finite float.
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return std::strtod(text, nullptr);
}

bool JsonRead(const nlohmann::json& j, bool& out, std::string& error) {
  if (!j.is_boolean()) {
    error = "expected true or false";
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool JsonRead(const nlohmann::json& j, int& out, std::string& error) {
  // Must come first, because is_number_integer() is also true for unsigned values. Read as int64,
  // 18446744073709551615 would turn into -1 and pass the range test below.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      out = static_cast<int>(v);
      return true;
    }
  } else if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(v);
      return true;
    }
  } else if (j.is_number_float()) {
    // A number written as 3.0 is refused too, as the library stores it as floating point.
    error = "expected a whole number";
    return false;
  }
  // Reached by integers that failed a range test, such as 2147483648, and by values that are not
  // numbers at all.
  error = j.is_number() ? "whole number out of range" : "expected a whole number";
  return false;
}

bool JsonRead(const nlohmann::json& j, float& out, std::string& error) {
  if (!j.is_number()) {
    error = "expected a number";
    return false;
  }
  const double v = j.get<double>();
  // Checked after narrowing, since 1e39 is finite as a double but too large for a float.
  if (!std::isfinite(static_cast<float>(v))) {
    error = "number out of range";
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool JsonRead(const nlohmann::json& j, std::string& out, std::string& error) {
  if (!j.is_string()) {
    error = "expected a string";
    return false;
  }
  out = j.get<std::string>();
  return true;
}

// Writing through &out.x relies on the components lying next to each other in memory.
bool JsonRead(const nlohmann::json& j, Vec2& out, std::string& error) { return ReadFloats(j, &out.x, 2, 2, error); }
bool JsonRead(const nlohmann::json& j, Vec3& out, std::string& error) { return ReadFloats(j, &out.x, 3, 3, error); }
bool JsonRead(const nlohmann::json& j, Vec4& out, std::string& error) { return ReadFloats(j, &out.x, 4, 4, error); }

bool JsonRead(const nlohmann::json& j, Rgba& out, std::string& error) {
  // Alpha starts at 1, so a three-element array gives an opaque colour whatever alpha out had
  // before.
  float c[4] = {out.r, out.g, out.b, 1.0f};
  if (!ReadFloats(j, c, 3, 4, error)) return false;
  out = Rgba{c[0], c[1], c[2], c[3]};
  return true;
}

nlohmann::json JsonWrite(Vec2 v) { return WriteFloats(v, 2); }
nlohmann::json JsonWrite(Vec3 v) { return WriteFloats(v, 3); }
nlohmann::json JsonWrite(Vec4 v) { return WriteFloats(v, 4); }
nlohmann::json JsonWrite(const Rgba& v) {
  const float c[4] = {v.r, v.g, v.b, v.a};
  return WriteFloats(c, 4);
}

void to_json(nlohmann::json& j, const Rgba& v) { j = JsonWrite(v); }

void from_json(const nlohmann::json& j, Rgba& v) {
  std::string error;
  if (!JsonRead(j, v, error)) LogJsonShapeError(error);
}

void LogJsonShapeError(const std::string& error) { LogWarning("json", "value ignored: " + error); }

}  // namespace engine
