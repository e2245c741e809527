/*
 * Runs the save dialog through UI() and completes the chosen name with the request's extension
 * when it has none.
 */
#include "shell/save_dialog.h"

#include <string>

namespace ignova {

bool HasExtension(std::string_view path) {
  const size_t sep = path.find_last_of("\\/");
  const std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  const size_t dot = name.rfind('.');
  // ".cad" has no extension, "run." counts as having one, and "a.b/run" has none.
  return dot != std::string_view::npos && dot > 0;
}

std::optional<std::filesystem::path> ChooseFileToSave(const FileDialogRequest& request) {
  std::optional<std::filesystem::path> chosen = UI().ChooseFile(request);
  std::string extension = request.defaultExtension;
  if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  if (chosen && !extension.empty() && !HasExtension(chosen->string())) *chosen += "." + extension;
  return chosen;
}

}  // namespace ignova
