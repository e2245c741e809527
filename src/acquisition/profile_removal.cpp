/*
 * Deletes lines from INI text by copying the bytes around them, so nothing that stays is parsed
 * and written anew. SplitLines cuts the input into views, FindSection picks the line range of a
 * section, and JoinExcept glues together the lines outside the range to drop. The wanted names
 * arrive in UTF-8 and are converted to Windows-1252 first, because they are compared with the raw
 * bytes of the file. When the section or the key is not found, the input comes back unchanged.
 */
#include "acquisition/profile_removal.h"

#include "shell/codec.h"

#include <optional>
#include <vector>

namespace ignova {
namespace {

// Both views point into the caller's bytes, which must outlive the lines.
struct RawLine {
  std::string_view text;  // without its line ending
  std::string_view full;  // with it
};

std::vector<RawLine> SplitLines(std::string_view bytes) {
  std::vector<RawLine> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    size_t next = end;
    // CR LF is one ending, a lone CR or LF is one as well: "a\r\n\nb" gives the lines "a", "" and
    // "b". At the end of the bytes there may be no ending, and then both views are equal.
    if (next < bytes.size()) next += (bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n') ? 2 : 1;
    lines.push_back({bytes.substr(pos, end - pos), bytes.substr(pos, next - pos)});
    pos = next;
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Cp1252ToLower(static_cast<unsigned char>(a[i])) != Cp1252ToLower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  // A header without its closing bracket still counts, so "[Abc" names Abc; text after the bracket
  // is ignored.
  const size_t close = line.find(']');
  if (close != std::string_view::npos) line = line.substr(0, close);
  return Trim(line);
}

std::optional<std::string_view> KeyName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == ';' || line.front() == '[') return std::nullopt;
  // The first equals sign splits the line: "a = b = c" has the key "a".
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(0, eq));
}

// [begin, end) of the lines of the first section with that name, header included.
std::optional<std::pair<size_t, size_t>> FindSection(const std::vector<RawLine>& lines, std::string_view sectionCp) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionName(lines[i].text);
    if (!name || !SameNoCase(*name, sectionCp)) continue;
    size_t end = i + 1;
    while (end < lines.size() && !SectionName(lines[end].text)) ++end;
    return std::make_pair(i, end);
  }
  return std::nullopt;
}

std::string JoinExcept(const std::vector<RawLine>& lines, size_t begin, size_t end) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i >= begin && i < end) continue;
    out += lines[i].full;
  }
  return out;
}

}  // namespace

std::string RemoveProfileKey(std::string_view bytes, std::string_view section, std::string_view key) {
  const auto lines = SplitLines(bytes);
  const auto range = FindSection(lines, Utf8ToCp1252(section));
  if (!range) return std::string(bytes);
  const std::string keyCp = Utf8ToCp1252(key);
  // The search stays between the header and the end of the section, so a key of the same name in a
  // later section is not touched.
  for (size_t i = range->first + 1; i < range->second; ++i) {
    const auto name = KeyName(lines[i].text);
    if (name && SameNoCase(*name, keyCp)) return JoinExcept(lines, i, i + 1);
  }
  return std::string(bytes);
}

std::string RemoveProfileSection(std::string_view bytes, std::string_view section) {
  const auto lines = SplitLines(bytes);
  const auto range = FindSection(lines, Utf8ToCp1252(section));
  if (!range) return std::string(bytes);
  return JoinExcept(lines, range->first, range->second);
}

}  // namespace ignova
