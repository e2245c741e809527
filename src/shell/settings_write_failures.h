// Telling the user of a settings file that could not be written.
//
// Every settings write (WriteIni, WriteIniValues, start-up's "Setup6.ini") tells its failure here. The
// file then keeps its old bytes and the setting its value in memory; what the user learns is that the
// file was not written, once per file and occasion: the program log gets a line with the system's reason,
// and so does the message window. An occasion is one pass of the event loop (a user's action, a timer
// tick, the close), so a window's four places or the ten entries of a recent-file list make one line.
// A SettingsWriteOccasion makes its own lifetime the occasion instead (an occasion opened within another
// is part of the outer one); one opened for a dialog's OK tells the user with a message box, so that the
// dialog can stay open when AllWritten() is false.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace ignova {

enum class SettingsWriteTelling { MessageWindow, MessageBox };

class SettingsWriteOccasion {
 public:
  explicit SettingsWriteOccasion(SettingsWriteTelling telling = SettingsWriteTelling::MessageWindow);
  ~SettingsWriteOccasion();
  SettingsWriteOccasion(const SettingsWriteOccasion&) = delete;
  SettingsWriteOccasion& operator=(const SettingsWriteOccasion&) = delete;

  // False once a settings write failed while this occasion was open.
  bool AllWritten() const { return allWritten_; }

 private:
  friend void TellSettingsNotWritten(const std::filesystem::path& file, const std::string& error);

  SettingsWriteTelling telling_;
  SettingsWriteOccasion* outer_;
  std::set<std::filesystem::path> told_;
  bool allWritten_ = true;
};

// `file` could not be written; `error` is the reader's or writer's text ending in the system's reason.
// Never fails towards the caller.
void TellSettingsNotWritten(const std::filesystem::path& file, const std::string& error);

}  // namespace ignova
