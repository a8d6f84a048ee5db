#include "engine/core/text_number.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

template <class T>
bool ParseWhole(std::string_view text, T& out) {
  // from_chars takes a '-' (for a signed T) but no '+'.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  T value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || stop != end) return false;
  out = value;
  return true;
}

}  // namespace

bool ParseInt(std::string_view text, int& out) { return ParseWhole(text, out); }
bool ParseInt(std::string_view text, std::uint64_t& out) { return ParseWhole(text, out); }

bool TakeInt(std::string_view& text, int& out) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const size_t sign = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  // from_chars takes a '-' but no '+'.
  const char* first = text.data() + (text[sign] == '+' ? sign + 1 : sign);
  int value = 0;
  const auto [stop, ec] = std::from_chars(first, text.data() + text.size(), value);
  if (ec != std::errc()) return false;
  out = value;
  text.remove_prefix(static_cast<size_t>(stop - text.data()));
  return true;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

bool ParseFloat(std::string_view text, float& out) {
  // Decimal only: strtof would also take white space before, hexadecimal, "inf" and "nan".
  if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return false;
  const std::string copy(text);  // strtof reads up to a NUL
  char* stop = nullptr;
  const float value = std::strtof(copy.c_str(), &stop);
  // Too small a value comes back as 0 or nearly so, which is what it meant; too large is refused.
  if (stop != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace engine
