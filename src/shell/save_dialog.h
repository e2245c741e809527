// The save dialogs' file names: a name typed without an extension gets the dialog's, so that the load
// dialogs, the recent-file lists and the readers find the file.
#pragma once

#include "shell/prompt.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace ignova {

// Whether the file name at the end of `path` has an extension: a "." after its first character (a "."
// in a folder name does not count).
bool HasExtension(std::string_view path);

// The save dialog of `request`: the chosen path, with the request's default extension added when the
// typed name has none (a file dialog that adds it itself leaves nothing to add). A name with an
// extension keeps it; a cancelled dialog gives nothing.
std::optional<std::filesystem::path> ChooseFileToSave(const FileDialogRequest& request);

}  // namespace ignova
