/*
 * Answers a serial-style command protocol in memory, taking one line in and giving one reply
 * string back. Command logs the line, splits it into marker, three-letter word and argument, and
 * passes it to Query or Set. Settings are staged in pending_ and take effect only when an STA
 * setting commits them, which also decides whether the module counts as running. Query reports
 * that run state together with the condition flags.
 */
#include "platform/acquilon/simulated_tachyx.h"

#include <cctype>

namespace ignova::acquilon {
namespace {

constexpr std::string_view kSettingMarker = "##SM";
constexpr std::string_view kQueryMarker = "??SM";
constexpr std::string_view kAccepted = "!SMOK\r";
constexpr std::string_view kRefused = "!SMERR\r";

// Lower-case digits are refused. An empty string passes, which STA with its zero-length argument
// relies on.
bool AllHex(std::string_view s) {
  for (char c : s) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Argument length of each setting the module knows; the mode's first digit is the sensor kind 0..5.
std::optional<size_t> ArgumentLength(std::string_view word) {
  if (word == "MOD" || word == "MUX") return 5;
  if (word == "TDF" || word == "CDM" || word == "ABV") return 4;
  if (word == "SEN") return 12;
  if (word == "STA") return 0;
  return std::nullopt;
}

// Fills from the right, so leading zeros stay: 0x2B gives "002B".
std::string Hex4(uint16_t v) {
  static const char* digits = "0123456789ABCDEF";
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i) {
    s[static_cast<size_t>(i)] = digits[v & 0xF];
    v = static_cast<uint16_t>(v >> 4);
  }
  return s;
}

}  // namespace

std::string SimulatedTachyx::Command(std::string_view line) {
  received_.emplace_back(line);
  // An absent module and a line without its carriage return both give an empty reply, not a
  // refusal; the line is logged either way.
  if (!present) return {};
  if (line.empty() || line.back() != '\r') return {};
  line.remove_suffix(1);
  // At least seven characters must remain, so the three substr calls below stay in range.
  if (line.size() < kSettingMarker.size() + 3) return std::string(kRefused);
  const std::string_view marker = line.substr(0, 4);
  const std::string_view word = line.substr(4, 3);
  const std::string_view rest = line.substr(7);
  if (marker == kQueryMarker) {
    // The identification query carries its letter "B" in the place of an argument.
    if (word == "SET" && rest == "B") return Query("SETB");
    if (word == "STA" && rest.empty()) return Query("STA");
    return std::string(kRefused);
  }
  if (marker == kSettingMarker) return Set(word, rest);
  return std::string(kRefused);
}

std::string SimulatedTachyx::Query(std::string_view word) {
  if (word == "SETB") {
    if (forcedIdentificationReply) return *forcedIdentificationReply;
    std::string reply = "!SM";
    for (uint16_t w : words) reply += Hex4(w);
    return reply + "\r";
  }
  if (forcedStatusReply) return *forcedStatusReply;
  std::string reply = "!SM";
  reply += running_ ? '1' : '0';
  for (bool c : conditions_) reply += c ? '1' : '0';
  return reply + "\r";
}

std::string SimulatedTachyx::Set(std::string_view word, std::string_view argument) {
  const auto length = ArgumentLength(word);
  if (!length || argument.size() != *length || !AllHex(argument)) return std::string(kRefused);
  // The letters A to F sort after '5' too, so this refuses them as well. The length check above
  // guarantees a first character.
  if (word == "MOD" && argument[0] > '5') return std::string(kRefused);
  if (word == "STA") {
    Commit();
  } else {
    pending_[std::string(word)] = std::string(argument);
  }
  return std::string(kAccepted);
}

void SimulatedTachyx::Commit() {
  // Merges into the active settings: words not staged since the last commit keep their earlier
  // value.
  for (auto& [word, argument] : pending_) settings_[word] = argument;
  pending_.clear();
  // The routing's control digit switches the clock (4) and trigger (8) outputs; with neither the
  // module stops producing pulses.
  const auto mux = settings_.find("MUX");
  // A MUX of "00004" gives 4 & 0xC = 4, so running; "00003" gives 0, so stopped.
  running_ = mux != settings_.end() && (HexValue(mux->second.back()) & 0xC) != 0;
}

std::optional<std::string> SimulatedTachyx::Setting(std::string_view word) const {
  const auto it = settings_.find(word);
  if (it == settings_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> SimulatedTachyx::PendingSetting(std::string_view word) const {
  const auto it = pending_.find(word);
  if (it == pending_.end()) return std::nullopt;
  return it->second;
}

void SimulatedTachyx::SetCondition(int position, bool present) {
  // Positions count from 1 in the status reply: "!SM" fills 1 to 3, the run digit is 4, and the
  // conditions follow from 5. Others are ignored.
  if (position >= 5 && position <= 11) conditions_[static_cast<size_t>(position - 5)] = present;
}

void SimulatedTachyx::ClearConditions() { conditions_.fill(false); }

// Also empties the command log, but leaves present, words and the forced replies as they were.
void SimulatedTachyx::PowerCycle() {
  settings_.clear();
  pending_.clear();
  running_ = false;
  conditions_.fill(false);
  received_.clear();
}

}  // namespace ignova::acquilon
