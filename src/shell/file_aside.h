// Keeping a file that the program could not take over out of the way of its own later writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ignova {

// Renames `file` to "<stem> (not loaded).<extension>" beside it ("$Autosave.cap" becomes
// "$Autosave (not loaded).cap"), a number added when that name is taken ("(not loaded 2)"), so that the
// program's next write of `file` does not replace what it held: it may come from a newer program or be
// worth repairing. An earlier copy is never replaced. The new path, or nothing (and the system's reason in
// `error`) when it could not be renamed.
std::optional<std::filesystem::path> KeepFileAside(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace ignova
