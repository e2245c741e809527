/*
 * Turns typed settings into lines of an ini document held in memory and back. Integers and
 * Booleans are read through the raw text, and a caller's default stands in where that text is
 * missing or is no number. Every write is first made into text and ends in one function, which
 * compares it with the stored text before it changes the document. Nothing here saves to disk, so
 * a change lasts only if the caller saves the document.
 */
#include "tuner/tuner_ini.h"

#include <exception>
#include <limits>

namespace ignova {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Leading zeros count towards the eight digits, so "000000010" is refused. The limit also keeps
// value * 16 from losing bits.
std::optional<int32_t> ParseHex(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return static_cast<int32_t>(value);
}

std::optional<int32_t> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // The limit is one above the largest int32_t so that "-2147483648" gets through; the check
    // after the sign then refuses a plain "2147483648". Testing at every digit also stops a long
    // text before the 64-bit value can overflow.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string OneLine(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

}  // namespace

bool LoadTunerDocument(const std::filesystem::path& file, ProfileDocument& doc) {
  try {
    return doc.Load(file);
  } catch (const std::exception&) {
    // The stream library reports some read errors (a folder opened as a file) by throwing.
    return false;
  }
}

std::optional<int32_t> ParseTunerInteger(std::string_view text) {
  text = TrimBlanks(text);
  // The prefix is looked for only at the start, so "-0x10" goes to the decimal parser, which
  // refuses it at the "x". A bare "0x" ends the same way.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return ParseHex(text.substr(2));
  return ParseDecimal(text);
}

std::optional<std::string> ReadTunerRaw(const ProfileDocument& doc, std::string_view section,
                                        std::string_view key) {
  return doc.Get(section, key, kTunerMaxTextChars);
}

std::string ReadTunerText(const ProfileDocument& doc, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
  if (auto value = ReadTunerRaw(doc, section, key)) return *value;
  return std::string(defaultValue);
}

int32_t ReadTunerInt(const ProfileDocument& doc, std::string_view section, std::string_view key,
                     int32_t defaultValue) {
  const auto text = ReadTunerRaw(doc, section, key);
  if (!text) return defaultValue;
  // A stored text that is no integer counts like a missing key: "abc" gives the default.
  return ParseTunerInteger(*text).value_or(defaultValue);
}

bool ReadTunerBool(const ProfileDocument& doc, std::string_view section, std::string_view key,
                   bool defaultValue) {
  return ReadTunerInt(doc, section, key, defaultValue ? 1 : 0) != 0;
}

void WriteTunerText(ProfileDocument& doc, std::string_view section, std::string_view key,
                    std::string_view value) {
  const std::string line = OneLine(value);
  const auto stored = doc.Get(section, key);
  if (stored && *stored == line) return;
  // The window showed only the first 2047 characters; writing them back would cut the stored value.
  if (stored && ReadTunerRaw(doc, section, key) == line) return;
  doc.Set(section, key, line);
}

void WriteTunerInt(ProfileDocument& doc, std::string_view section, std::string_view key, int32_t value) {
  // The comparison is made on text, not on the number: a stored "0x10" is replaced by "16" when 16
  // is written.
  WriteTunerText(doc, section, key, std::to_string(value));
}

void WriteTunerBool(ProfileDocument& doc, std::string_view section, std::string_view key, bool value) {
  WriteTunerText(doc, section, key, value ? "1" : "0");
}

}  // namespace ignova
