// How the tuner reads and writes "Setup6.ini": the rules the acquisition software's own settings code
// uses, over shell's line-preserving ProfileDocument.
//
// A text is cut to 2047 characters (its read buffer) and its default is taken only when the section or
// the key is missing; an integer is decimal, or hexadecimal after "0x"; a Boolean is an integer that is
// not 0. A write leaves the line alone when the file already holds that value, so a key whose value did
// not change keeps its bytes (spacing, quotes) as they were.
#pragma once

#include "shell/profile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ignova {

inline constexpr size_t kTunerMaxTextChars = 2047;

// Reads the file into `doc`: true with an empty document when the file is missing, false when it exists
// but cannot be read (a folder in its place included). Never throws.
bool LoadTunerDocument(const std::filesystem::path& file, ProfileDocument& doc);

// A signed 32-bit integer: optional blanks around it, an optional sign and decimal digits, or "0x"/"0X"
// followed by up to eight hexadecimal digits (taken as the 32 bits of the number, so "0xFFFFFFFF" is
// -1). Nothing when the text is no such integer or lies outside the 32-bit range.
std::optional<int32_t> ParseTunerInteger(std::string_view text);

std::string ReadTunerText(const ProfileDocument& doc, std::string_view section, std::string_view key,
                          std::string_view defaultValue);
// The value's text as stored (cut to 2047 characters), or nothing when the key is missing.
std::optional<std::string> ReadTunerRaw(const ProfileDocument& doc, std::string_view section,
                                        std::string_view key);
int32_t ReadTunerInt(const ProfileDocument& doc, std::string_view section, std::string_view key,
                     int32_t defaultValue);
bool ReadTunerBool(const ProfileDocument& doc, std::string_view section, std::string_view key,
                   bool defaultValue);

// Line breaks in `value` become blanks: a value is one line of the file and must not add lines to it.
// A stored value longer than the read buffer, of which `value` is the shown (cut) part, stays whole.
void WriteTunerText(ProfileDocument& doc, std::string_view section, std::string_view key,
                    std::string_view value);
void WriteTunerInt(ProfileDocument& doc, std::string_view section, std::string_view key, int32_t value);
void WriteTunerBool(ProfileDocument& doc, std::string_view section, std::string_view key, bool value);

}  // namespace ignova
