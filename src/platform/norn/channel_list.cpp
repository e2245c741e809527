/*
 * Splits the list at "#" and turns each piece into an entry: the text before the first "(" is the
 * input, and the three numbers inside are type, gain and offset. The helpers report a failure as
 * an empty optional; ParseChannelList alone puts it into words, and one bad entry discards the
 * whole list.
 */
#include "platform/norn/channel_list.h"

#include <charconv>
#include <cmath>

namespace ignova {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<double> Number(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<NornChannelEntry> ParseEntry(std::string_view entry) {
  const size_t open = entry.find('(');
  // A found "(" proves that the entry is not empty, which back() needs.
  if (open == std::string_view::npos || entry.back() != ')') return std::nullopt;
  NornChannelEntry result;
  result.input = std::string(Trim(entry.substr(0, open)));
  if (result.input.empty()) return std::nullopt;
  std::string_view fields = entry.substr(open + 1, entry.size() - open - 2);
  double values[3] = {};
  for (int i = 0; i < 3; ++i) {
    const size_t semicolon = fields.find(';');
    // A semicolon must follow the first two fields and must not follow the third, so "1;2" and
    // "1;2;3;4" are both refused.
    if ((i < 2) != (semicolon != std::string_view::npos)) return std::nullopt;
    const auto value = Number(fields.substr(0, semicolon));
    if (!value) return std::nullopt;
    values[i] = *value;
    if (semicolon != std::string_view::npos) fields.remove_prefix(semicolon + 1);
  }
  if (values[0] != std::trunc(values[0])) return std::nullopt;
  result.moduleType = static_cast<int32_t>(values[0]);
  result.moduleGain = values[1];
  result.cardOffset = values[2];
  return result;
}

}  // namespace

std::optional<std::vector<NornChannelEntry>> ParseChannelList(std::string_view text, std::string* error) {
  std::vector<NornChannelEntry> entries;
  if (Trim(text).empty()) return entries;
  size_t index = 0;
  while (true) {
    const size_t hash = text.find('#');
    const std::string_view entry = Trim(text.substr(0, hash));
    const auto parsed = entry.empty() ? std::nullopt : ParseEntry(entry);
    // An empty piece counts as malformed, so a list ending in "#" after one good entry fails at
    // entry 2.
    if (!parsed) {
      if (error) {
        *error = "Channel list entry " + std::to_string(index + 1) + " \"" + std::string(entry) +
                 "\" is not of the form input( type; gain; offset)";
      }
      return std::nullopt;
    }
    entries.push_back(*parsed);
    ++index;
    if (hash == std::string_view::npos) break;
    text.remove_prefix(hash + 1);
  }
  return entries;
}

}  // namespace ignova
