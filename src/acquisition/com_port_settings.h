// The logic of the module serial-port dialog frmComPort ("ComPort"): port, baud rate, data bits, parity
// and stop bits of the acquisition modules, kept program-wide in Settings() and in "Ignova.ini".
#pragma once

#include <array>
#include <string>
#include <vector>

namespace ignova {

// The entries of the five lists, in their order.
const std::vector<std::string>& ComPortEntries();    // "COM1".."COM4", "None"
const std::vector<std::string>& BaudRateEntries();   // "1200".."115200"
const std::vector<std::string>& DataBitsEntries();   // "8", "7"
const std::vector<std::string>& ParityEntries();     // "no", "odd", "even"
const std::vector<std::string>& StopBitsEntries();   // "1", "2"

// The selected position of each list.
struct ComPortSelection {
  int port = 0;
  int baudRate = 0;
  int dataBits = 0;
  int parity = 0;
  int stopBits = 0;
  bool operator==(const ComPortSelection&) const = default;
};

// Set by every OK of the dialog; the serial-port command clears it before it opens the dialog.
bool& ComPortConfirmed();

// frmComPort_init: the stored values as list positions (a value outside a list gives its fallback).
ComPortSelection ComPortDialogSelection();
// OK: writes and stores the five values when one of them differs, and confirms. False, with a message
// box naming the file and nothing stored, when "Ignova.ini" could not be written.
bool ComPortDialogOK(const ComPortSelection& selection);
// Unloading the window (after OK or Cancel): after an OK the clock module is detected again.
void ComPortDialogUnload();

// What the serial-port command runs: clears the mark, shows the dialog, and returns the mark.
bool RunComPortDialog();

}  // namespace ignova
