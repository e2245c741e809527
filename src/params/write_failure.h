// The one report of a file that a save could not write.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ignova {

// Logs "Can't create file <path>: <error>" under `source` and shows text 7018 with the path, followed on
// its own line by the system's reason taken from `error` (a WholeFileWriter text such as "Can't write
// <file>: No space left on device"), under the title text 7022, with OK.
void ReportWriteFailure(const std::filesystem::path& path, const std::string& error, std::string_view source);

// Text 7018 for `path`, with the system's reason on a line of its own when `error` gives one.
std::string CannotCreateText(const std::filesystem::path& path, const std::string& error);

}  // namespace ignova
