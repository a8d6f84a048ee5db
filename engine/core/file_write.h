#pragma once
// Writing a whole file in one call (screenshots, reports, preferences), on plain POSIX calls:
// the C++ file streams would bring their locale machinery into the browser's download.

#include <string>
#include <string_view>

namespace engine {

/// Writes bytes to path, made if missing and replaced if present. False when the file could not
/// be opened, written in full or closed; why (when given) then holds "<path>: <reason>".
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* why = nullptr);

}  // namespace engine
