// The field rules the host protocol's dialects share: the parts of a telegram, file names a host may
// give, header entries by name, the numbers inside fields and the save of a host-named data file.
#pragma once

#include "params/global_header.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ignova {

inline constexpr char kAck[] = "ACK      ";
inline constexpr char kBusy[] = "BSY      ";
inline constexpr char kNext[] = "NXT";

// Everything after the first comma, the closing CR LF included; nothing without a comma.
std::optional<std::string> Rest(const std::string& telegram);
// A name field: up to the first blank, or else the first CR.
std::string NameField(const std::string& rest);
std::string CutAtCr(const std::string& text);
// A host names files only inside the analyser's folders.
bool IsBareName(const std::string& name);
// The first of the global header's entries with that variable name, or nullptr.
GlobalHeaderEntry* HeaderEntryNamed(const std::string& variable);
// The folder of the data files a host names: the global header's base path when it is a folder, else
// the data folder.
std::filesystem::path HostDataFolder();
// `wanted` when no file has that name, else the first free "<stem>_1", "<stem>_2", ... beside it.
std::filesystem::path FreeDataFileName(const std::filesystem::path& wanted);
// Saves the measured data as a data file under `path` without a dialog and without a box that would
// hold up the link: what the save tells or asks goes to the message window and the program log, and a
// question takes the answer that changes nothing. True when the file was written.
bool SaveForHost(const std::string& path);
// A whole text as a number; nothing when any of it is not part of the number.
std::optional<double> WholeNumber(const std::string& text);
// The leading number of a text ("." the decimal point); 0 when it does not begin with one.
double LeadingValue(const std::string& text);
// Rounded to a 16-bit number; nothing outside that range.
std::optional<int16_t> ToInt16(double v);

}  // namespace ignova
