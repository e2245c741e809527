// The program log "$IGNOVALog.dat" in the program folder: one line per program start, close, log
// restart and handled error, each field starting at the next 14-character print zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ignova {

// Appends one line: date and time, source, message, code. A log that cannot be written never makes the
// caller fail: the line is dropped.
void WriteLog(std::string_view message, std::string_view source, int32_t code);

// At start-up: restarts the log when it is larger than 1,048,576 bytes or when debug mode is on.
void CheckLogFile(bool debugMode);

// The text of one log line (without the line ending) for a given time stamp text. Print zones count
// characters, not bytes. Without a code the line ends after the message.
std::string FormatLogLine(std::string_view timestamp, std::string_view source, std::string_view message,
                          std::optional<int32_t> code);

// The local date and time as log lines and the host-link log show it.
std::string LogTimestamp();

// Appends a line laid out like the program log's to a file of the program folder ("$CPHost.log" uses
// the same layout); `truncateFirst` empties the file before. Failures are swallowed.
void AppendLogLine(const std::string& fileName, std::string_view source, std::string_view message,
                   std::optional<int32_t> code, bool truncateFirst = false);

}  // namespace ignova
