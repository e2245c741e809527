/*
 * Keeps an INI file as a list of raw lines and parses a line only when it is looked at, which is
 * how untouched lines survive a save byte for byte. FromBytes splits the text and Bytes joins it
 * again. Lookups go from FindSection to FindKey, and the editing methods use the same two, so
 * reading and writing agree on which line counts. Names are converted to Windows-1252 before
 * comparing, and results back to UTF-8.
 */
#include "shell/profile.h"

#include "shell/codec.h"
#include "shell/file_io.h"

namespace ignova {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Both sides must already be Windows-1252: with one byte per character, different lengths mean
// different names.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Cp1252ToLower(static_cast<unsigned char>(a[i])) != Cp1252ToLower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The section name of a "[name]" line, or nothing when the line is no section line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  const size_t close = line.find(']');
  // Text after the bracket is ignored and a missing bracket is tolerated: "[ Options ] x" and
  // "[Options" both give "Options".
  if (close != std::string_view::npos) line = line.substr(0, close);
  return Trim(line);
}

// Both views point into the parsed line and become invalid when its text changes.
struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  // The first "=" divides the line, so "a=b=c" has the key "a" and the value "b=c". A line without
  // one is no key line and is skipped by lookups.
  const size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(trimmed.substr(0, eq)), Trim(trimmed.substr(eq + 1))};
}

std::string_view StripQuotes(std::string_view v) {
  // The size test keeps a lone quote from counting as both ends. Blanks inside the quotes survive,
  // since trimming came before.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

}  // namespace

ProfileDocument ProfileDocument::FromBytes(std::string_view bytes) {
  ProfileDocument doc;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    Line line{std::string(bytes.substr(pos, end - pos)), ""};
    if (end < bytes.size()) {
      // The pair is tested first; otherwise "\r\n" would count as two endings and add an empty
      // line.
      if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
        line.ending = "\r\n";
      } else {
        line.ending = std::string(1, bytes[end]);
      }
    }
    // "a\r\nb" gives "a" with "\r\n", then "b" with an empty ending. Input that ends in a line
    // break adds no empty last line.
    pos = end + line.ending.size();
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

bool ProfileDocument::Load(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  // A missing file sets no error code, so `ec` tells it apart from a path that could not be
  // examined.
  if (!std::filesystem::exists(file, ec)) {
    lines_.clear();
    if (ec && error) *error = "Can't read " + file.string() + ": " + ec.message();
    return !ec;
  }
  const auto bytes = ReadWholeFile(file, error);
  // Returns before the assignment, so after a failed read the document still holds its earlier
  // lines.
  if (!bytes) return false;
  *this = FromBytes(*bytes);
  return true;
}

std::string ProfileDocument::NewLineEnding() const {
  // In a file with mixed endings the first one found decides for added lines.
  for (const Line& l : lines_) {
    if (!l.ending.empty()) return l.ending;
  }
  return "\r\n";  // a new file gets the line ending of the Windows tools that share it
}

std::optional<std::pair<size_t, size_t>> ProfileDocument::FindSection(std::string_view sectionCp) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i].text);
    if (!name || !EqualsNoCase(*name, sectionCp)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end].text)) ++end;
    // The range starts below the header, so the header is at first - 1, which RemoveSection relies
    // on. An empty section gives two equal indices.
    return std::make_pair(i + 1, end);
  }
  return std::nullopt;
}

std::optional<size_t> ProfileDocument::FindKey(size_t begin, size_t end, std::string_view keyCp) const {
  for (size_t i = begin; i < end; ++i) {
    const auto kv = ParseKeyLine(lines_[i].text);
    if (kv && EqualsNoCase(kv->key, keyCp)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> ProfileDocument::Get(std::string_view section, std::string_view key,
                                                size_t maxChars) const {
  const std::string sectionCp = Utf8ToCp1252(section);
  const std::string keyCp = Utf8ToCp1252(key);
  const auto range = FindSection(sectionCp);
  if (!range) return std::nullopt;
  const auto index = FindKey(range->first, range->second, keyCp);
  if (!index) return std::nullopt;
  // FindKey returns only lines that parse, so there is a value here. Quotes go before the cut and
  // do not count: "abcdef" in quotes with maxChars 3 gives abc.
  std::string_view value = StripQuotes(ParseKeyLine(lines_[*index].text)->value);
  // Cut while still one byte per character; after the conversion it could split a UTF-8 sequence.
  if (value.size() > maxChars) value = value.substr(0, maxChars);
  return Cp1252ToUtf8(value);
}

bool ProfileDocument::HasSection(std::string_view section) const {
  return FindSection(Utf8ToCp1252(section)).has_value();
}

// Names come in file order, and a repeated section is listed each time, though Get reads only the
// first.
std::vector<std::string> ProfileDocument::Sections() const {
  std::vector<std::string> out;
  for (const Line& l : lines_) {
    if (const auto name = SectionName(l.text)) out.push_back(Cp1252ToUtf8(*name));
  }
  return out;
}

std::vector<std::string> ProfileDocument::Keys(std::string_view section) const {
  std::vector<std::string> out;
  const auto range = FindSection(Utf8ToCp1252(section));
  if (!range) return out;
  for (size_t i = range->first; i < range->second; ++i) {
    if (const auto kv = ParseKeyLine(lines_[i].text)) out.push_back(Cp1252ToUtf8(kv->key));
  }
  return out;
}

void ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string sectionCp = Utf8ToCp1252(section);
  const std::string keyCp = Utf8ToCp1252(key);
  const std::string valueCp = Utf8ToCp1252(value);
  const std::string eol = NewLineEnding();

  const auto range = FindSection(sectionCp);
  if (!range) {
    // Without this the new header would be joined to the end of the last line.
    if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = eol;
    lines_.push_back({"[" + sectionCp + "]", eol});
    lines_.push_back({keyCp + "=" + valueCp, eol});
    return;
  }
  if (const auto index = FindKey(range->first, range->second, keyCp)) {
    // Keep the key as the file spells it; the line becomes key=value.
    const std::string existingKey(ParseKeyLine(lines_[*index].text)->key);
    // The key was copied because ParseKeyLine returns views into the text replaced here. The value
    // is written without quotes; outer blanks that Get should return need quotes in `value`.
    lines_[*index].text = existingKey + "=" + valueCp;
    return;
  }
  // After the last non-blank line of the section, so blank lines before the next section stay there.
  size_t insertAt = range->first;
  // Comments count as non-blank. For a body of "a=1" and an empty line, the new key goes between
  // them; in an empty body it goes right below the header.
  for (size_t i = range->first; i < range->second; ++i) {
    if (!Trim(lines_[i].text).empty()) insertAt = i + 1;
  }
  if (insertAt > 0 && lines_[insertAt - 1].ending.empty()) lines_[insertAt - 1].ending = eol;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{keyCp + "=" + valueCp, eol});
}

void ProfileDocument::Remove(std::string_view section, std::string_view key) {
  const auto range = FindSection(Utf8ToCp1252(section));
  if (!range) return;
  if (const auto index = FindKey(range->first, range->second, Utf8ToCp1252(key))) {
    // Only the first match goes; a second line with the same key would then be the one Get finds.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*index));
  }
}

void ProfileDocument::RemoveSection(std::string_view section) {
  const auto range = FindSection(Utf8ToCp1252(section));
  if (!range) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->first - 1),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->second));
}

std::string ProfileDocument::Bytes() const {
  std::string out;
  for (const Line& l : lines_) {
    out += l.text;
    out += l.ending;
  }
  return out;
}

bool ProfileDocument::Save(const std::filesystem::path& file, std::string* error) const {
  return WriteWholeFile(file, Bytes(), error);
}

std::optional<std::string> ProfileRead(const std::filesystem::path& file, std::string_view section,
                                       std::string_view key, size_t maxChars) {
  ProfileDocument doc;
  if (!doc.Load(file)) return std::nullopt;
  return doc.Get(section, key, maxChars);
}

bool ProfileWrite(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  std::string_view value, std::string* error) {
  ProfileDocument doc;
  // Stopping here keeps an unreadable file from being replaced by one that holds just this key.
  if (!doc.Load(file, error)) return false;
  doc.Set(section, key, value);
  return doc.Save(file, error);
}

}  // namespace ignova
