#pragma once
// Numbers typed by people (scripts, command-line values): the whole text is the number or it is
// refused, so "3x" or "1,5" never reads as 3 or 1.

#include <cstdint>
#include <string_view>

namespace engine {

/// A decimal integer: an optional '+' or '-', then digits and nothing else ("12", "-1", "+7").
/// False (out untouched) for anything else or a value outside int's range.
bool ParseInt(std::string_view text, int& out);
/// The same for 0..2^64-1 (seeds): a '-' is refused.
bool ParseInt(std::string_view text, std::uint64_t& out);

/// Reads a decimal integer at the front of text as C's "%d" does (white space, an optional sign,
/// digits) and drops what it read from text. False, text untouched, when no digits come first
/// or the value is outside int's range.
bool TakeInt(std::string_view& text, int& out);
/// Drops c from the front of text; false, text untouched, when text does not start with it.
bool TakeChar(std::string_view& text, char c);

/// A decimal number ("2", "-0.5", ".25", "1e3"), nothing before or after it. False (out
/// untouched) for anything else, hexadecimal, "inf", "nan" and values too large for a float.
bool ParseFloat(std::string_view text, float& out);

}  // namespace engine
