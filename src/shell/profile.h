// INI files with the Windows profile semantics.
//
// The settings files are shared with Windows tools, so they are read and written the way the Windows
// profile functions do it: section and key names compared without letter case, the value trimmed and one
// pair of enclosing quotes removed, the first matching section and key win, lines beginning with ";" are
// comments. A write replaces the one line of its key (or adds it) and keeps every other line, its bytes
// and its line ending, exactly as it was. The file holds Windows-1252; the API speaks UTF-8.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

// An INI file held in memory as its raw lines, for reading several values or changing several keys in one
// save. All texts given and returned are UTF-8.
class ProfileDocument {
 public:
  // A missing file gives an empty document and true; an unreadable one false, with the reason in `error`.
  bool Load(const std::filesystem::path& file, std::string* error = nullptr);
  static ProfileDocument FromBytes(std::string_view cp1252Bytes);

  // The value of the key, or nothing when the section or the key is missing. `maxChars` cuts the value
  // (counted in characters of the file) as a fixed read buffer would.
  std::optional<std::string> Get(std::string_view section, std::string_view key,
                                 size_t maxChars = std::string::npos) const;
  bool HasSection(std::string_view section) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  // Replaces the value of the key in place, adds the key at the end of its section, or adds the
  // section at the end of the file.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // Removes the key's line, or the section's header with every line up to the next section. Nothing
  // happens when they are missing.
  void Remove(std::string_view section, std::string_view key);
  void RemoveSection(std::string_view section);

  std::string Bytes() const;
  // Through a temporary file and a rename: a failed save leaves the old file as it was.
  bool Save(const std::filesystem::path& file, std::string* error = nullptr) const;

 private:
  struct Line {
    std::string text;     // Windows-1252, without its line ending
    std::string ending;   // "\r\n", "\n", "\r" or "" for a last line without one
  };
  std::vector<Line> lines_;

  std::string NewLineEnding() const;
  // Index range [begin, end) of the lines of a section's body, or nothing.
  std::optional<std::pair<size_t, size_t>> FindSection(std::string_view sectionCp) const;
  std::optional<size_t> FindKey(size_t begin, size_t end, std::string_view keyCp) const;
};

// One value of one file; nothing when the file, the section or the key is missing.
std::optional<std::string> ProfileRead(const std::filesystem::path& file, std::string_view section,
                                       std::string_view key, size_t maxChars = std::string::npos);

// Writes one value, creating the file, the section and the key as needed. False when the file could not
// be read or written (the reason in `error`); it is then unchanged.
bool ProfileWrite(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  std::string_view value, std::string* error = nullptr);

}  // namespace ignova
