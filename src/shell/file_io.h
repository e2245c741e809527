// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ignova {

// The file's bytes, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Writes `bytes` to a temporary file beside `file` and renames it over `file`, so that a failed write
// never leaves a truncated file. Returns false (and the reason in `error`) when it failed; the old file
// is then unchanged.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// Qt's path form of a std::filesystem::path and back (paths are UTF-8 on this platform).
inline std::string PathToUtf8(const std::filesystem::path& p) { return p.string(); }

}  // namespace ignova
