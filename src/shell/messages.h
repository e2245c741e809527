// The message window (the program's running message log for the user) and the performance window (the
// milliseconds the stages of the per-cycle processing took), as logic reaches them. The main window
// installs the visible windows; until then every call does nothing and the rows read as at creation.
#pragma once

#include <chrono>
#include <string>

namespace ignova {

constexpr int kMessageLineLimit = 100;   // older lines are pushed out
constexpr int kPerformanceRowCount = 14; // rows 0 to 13

class MessageWindows {
 public:
  virtual ~MessageWindows() = default;
  virtual void AddMessage(const std::string& text, bool show) = 0;
  // A line added before the window existed, with the moment it was added.
  virtual void AddEarlierMessage(const std::string& text, bool show, std::chrono::system_clock::time_point) {
    AddMessage(text, show);
  }
  virtual void ClearMessages() = 0;
  virtual void SetPerformanceRow(int row, const std::string& text) = 0;
  virtual std::string PerformanceRow(int row) const = 0;
  // A row's time as a number; a window may keep it and format it only when it is shown. By default the
  // formatted text goes to SetPerformanceRow.
  virtual void SetPerformanceTime(int row, double milliseconds);
};

// Adds "date time : text" at the end of the message window (at most 100 lines); `show` brings the window
// up and to the front. Never fails towards the caller. Lines added before the window exists (start-up
// adds "Ignova started" before the main window is made) are kept, at most 100, and shown when it comes.
void AddMessage(const std::string& text, bool show = false);
// Empties the message window (start-up, and its own Clear button).
void frmMessagesInit();

// Row 0..13 of the performance window: the time text as it is shown ("12.5  ").
void SetPerformanceRow(int row, const std::string& text);
std::string PerformanceRow(int row);
// Writes `milliseconds` formatted "0.0" with the system's decimal separator, followed by two blanks. The
// stages report their times every cycle: without windows nothing is formatted.
void SetPerformanceTime(int row, double milliseconds);
std::string FormatPerformanceTime(double milliseconds);
// The text a row shows before anything was written into it.
inline constexpr char kPerformanceInitialText[] = "0  ";

// Not owned; nullptr when they go. The lines kept meanwhile go into the new windows.
void InstallMessageWindows(MessageWindows* windows);

}  // namespace ignova
