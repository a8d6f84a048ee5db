#pragma once
// UTF-8 helpers for texts and typed input: decoding to code points, counting, and removing the
// last character. Malformed bytes decode as U+FFFD, one per bad byte, so broken text still shows.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

/// The code points of a UTF-8 string; each malformed byte becomes U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);
/// Appends the UTF-8 form of one code point (invalid ones as U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);
/// The number of code points in a UTF-8 string.
int Utf8Length(std::string_view text);
/// The byte offset of code point index (clamped to [0, length]).
size_t Utf8Offset(std::string_view text, int index);

}  // namespace engine::ui
