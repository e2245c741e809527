/*
 * Converts the stored serial-port strings into list positions for the dialog and back, and lets
 * the program-wide settings take a change only after "Ignova.ini" has accepted it.
 * RunComPortDialog clears the confirmed mark, an OK sets it, and the unload step reads it to
 * decide whether the clock module is detected again. The mark has to be cleared before the window
 * opens, or a cancelled dialog would still count as confirmed by an earlier OK.
 */
#include "acquisition/com_port_settings.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquisition_hooks.h"
#include "acquisition/sensor_table.h"
#include "acquisition/tachyx_status.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/settings_write_failures.h"

#include <algorithm>

namespace ignova {
namespace {

// The fallback has to be an entry of the list, otherwise the result is the list's size, one past
// the last position. A stored baud rate "14400" is not listed, so the fallback "9600" gives
// position 3.
int PositionOr(const std::vector<std::string>& entries, const std::string& value, const std::string& fallback) {
  auto it = std::find(entries.begin(), entries.end(), value);
  if (it == entries.end()) it = std::find(entries.begin(), entries.end(), fallback);
  return static_cast<int>(it - entries.begin());
}

// Clamping makes a missing selection of -1 the first entry and a position past the end the last
// one. The list must not be empty, since the upper bound would then be -1.
const std::string& EntryAt(const std::vector<std::string>& entries, int position) {
  return entries[static_cast<size_t>(std::clamp(position, 0, static_cast<int>(entries.size()) - 1))];
}

}  // namespace

const std::vector<std::string>& ComPortEntries() {
  static const std::vector<std::string> e = {"COM1", "COM2", "COM3", "COM4", "None"};
  return e;
}
const std::vector<std::string>& BaudRateEntries() {
  static const std::vector<std::string> e = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
  return e;
}
const std::vector<std::string>& DataBitsEntries() {
  static const std::vector<std::string> e = {"8", "7"};
  return e;
}
const std::vector<std::string>& ParityEntries() {
  static const std::vector<std::string> e = {"no", "odd", "even"};
  return e;
}
const std::vector<std::string>& StopBitsEntries() {
  static const std::vector<std::string> e = {"1", "2"};
  return e;
}

bool& ComPortConfirmed() {
  static bool confirmed = false;
  return confirmed;
}

ComPortSelection ComPortDialogSelection() {
  const ProgramSettings& s = Settings();
  // Parity is stored as a digit while the list shows words, so the search runs over the digits: a
  // stored "2" gives position 2, shown as "even".
  static const std::vector<std::string> parityCodes = {"0", "1", "2"};
  return {PositionOr(ComPortEntries(), s.ComPort, "COM1"), PositionOr(BaudRateEntries(), s.BaudRate, "9600"),
          PositionOr(DataBitsEntries(), s.DataBits, "8"), PositionOr(parityCodes, s.Parity, "0"),
          PositionOr(StopBitsEntries(), s.StopBits, "1")};
}

bool ComPortDialogOK(const ComPortSelection& selection) {
  UI().SetBusyPointer(true);
  ProgramSettings& s = Settings();
  const std::string port = EntryAt(ComPortEntries(), selection.port);
  const std::string baud = EntryAt(BaudRateEntries(), selection.baudRate);
  const std::string data = EntryAt(DataBitsEntries(), selection.dataBits);
  // The position itself is the stored code, so reordering ParityEntries would change the meaning
  // of values already in the file.
  const std::string parity = std::to_string(std::clamp(selection.parity, 0, 2));
  const std::string stop = EntryAt(StopBitsEntries(), selection.stopBits);
  if (port != s.ComPort || baud != s.BaudRate || data != s.DataBits || parity != s.Parity || stop != s.StopBits) {
    // Taken over only once written, so that another OK writes them again.
    SettingsWriteOccasion occasion(SettingsWriteTelling::MessageBox);
    if (!WriteIniValues(Program().ProgIni, {{"Settings", "ComPort", port},
                                            {"Settings", "BaudRate", baud},
                                            {"Settings", "DataBits", data},
                                            {"Settings", "Parity", parity},
                                            {"Settings", "StopBits", stop}})) {
      UI().SetBusyPointer(false);
      return false;
    }
    s.ComPort = port;
    s.BaudRate = baud;
    s.DataBits = data;
    s.Parity = parity;
    s.StopBits = stop;
    // Built from the settings, so it has to follow the five assignments above.
    Program().ComSettings = ComSettingsText(s);
  }
  // Also reached when no value differed, so an unchanged OK still leads to a new detection at
  // unload.
  ComPortConfirmed() = true;
  return true;
}

void ComPortDialogUnload() {
  if (!ComPortConfirmed()) return;
  // Kept from before the detection, because the sensor and the status bar are brought up to date
  // only when the module appeared or vanished.
  const bool wasActive = Program().TachyxActive;
  frmAcquilon().AQReadActTachyx();
  if (Program().TachyxActive != wasActive) {
    SyncActiveSensor();
    SetTXStatusbar();
  }
}

bool RunComPortDialog() {
  ComPortConfirmed() = false;
  AcqHooks().ShowComPortDialog();
  return ComPortConfirmed();
}

}  // namespace ignova
