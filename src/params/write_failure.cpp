/*
 * Reports a failed save first to the log, with the complete error text, and then in a message box,
 * whose text adds only the system's reason, on its own line, when one can be taken from the error.
 */
#include "params/write_failure.h"

#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/log.h"
#include "shell/prompt.h"
#include "shell/texts.h"

namespace ignova {

std::string CannotCreateText(const std::filesystem::path& path, const std::string& error) {
  std::string text = GetText(7018, path.string());
  const std::string reason = error.empty() ? std::string() : SystemReasonOf(error);
  if (!reason.empty()) text += "\r" + reason;
  return text;
}

void ReportWriteFailure(const std::filesystem::path& path, const std::string& error, std::string_view source) {
  WriteLog("Can't create file " + path.string() + ": " + error, source, err::kPathFileAccess);
  MsgBox(CannotCreateText(path, error), MsgButtons::Ok, MsgIcon::Exclamation, GetText(7022));
}

}  // namespace ignova
