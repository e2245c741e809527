// A crank-angle clock module Tachyx as the acquisition software reaches it: it takes one text command
// ended by a carriage return and answers as a working module does. Settings ("##SM...") are collected
// and take effect with the closing "##SMSTA"; queries ("??SM...") are answered "!SM..." + carriage return.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova::acquilon {

class SimulatedTachyx {
 public:
  // The reply to one command line. A line without its closing carriage return is never completed, so
  // the module stays silent (empty reply), as it does when it is absent.
  std::string Command(std::string_view line);

  // What the module holds: the argument of the last accepted setting of that command word ("MOD",
  // "MUX", "TDF", "CDM", "SEN", "ABV") once a "##SMSTA" closed its sequence.
  std::optional<std::string> Setting(std::string_view word) const;
  // Settings received since the last "##SMSTA" (not in effect yet).
  std::optional<std::string> PendingSetting(std::string_view word) const;
  // The module produces clock and trigger: a sequence was closed whose routing enables the outputs.
  bool Running() const { return running_; }

  // Faults a test bed could see, by status position 5..11 (autorestart after signal loss, ...).
  void SetCondition(int position, bool present);
  void ClearConditions();

  // Every line received, in order, as it arrived (carriage return included).
  const std::vector<std::string>& Received() const { return received_; }

  bool present = true;                    // false: the module does not answer at all
  std::array<uint16_t, 4> words{0x2417, 0x0003, 0x0105, 0x0021};  // serial, board, FPGA, processor revision
  std::optional<std::string> forcedStatusReply;          // replaces the "??SMSTA" reply (fault tests)
  std::optional<std::string> forcedIdentificationReply;  // replaces the "??SMSETB" reply

  // Power-on state: no settings, not running, no conditions; faults and overrides stay.
  void PowerCycle();

 private:
  std::string Query(std::string_view word);
  std::string Set(std::string_view word, std::string_view argument);
  void Commit();

  std::map<std::string, std::string, std::less<>> settings_;
  std::map<std::string, std::string, std::less<>> pending_;
  std::array<bool, 7> conditions_{};
  bool running_ = false;
  std::vector<std::string> received_;
};

}  // namespace ignova::acquilon
