// Temporary files of the checked whole-file writer (".<name>.<pid>.<n>.tmp" beside the target) that a
// killed process left behind. A file is removed only when it has exactly that form and the process whose
// number it carries is gone: a writer that is still running (this process, another program sharing the
// folder) keeps its file.
#pragma once

#include <filesystem>
#include <initializer_list>

namespace ignova {

// Removes the leftovers beside `target` that belong to that target; before each new write of it.
void RemoveLeftoverTemporariesOf(const std::filesystem::path& target);

// Removes the leftovers of every target in these folders (start-up); a missing folder is skipped.
void RemoveLeftoverTemporariesIn(std::initializer_list<std::filesystem::path> folders);

}  // namespace ignova
