#include "shell/texts.h"

#include "shell/codec.h"
#include "shell/file_io.h"
#include "shell/program.h"

#include <QString>

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>

namespace ignova {
namespace {

constexpr int32_t kMaxId = 65536;
// 516 slots for the built-in texts, one more for each added text.
size_t SlotCount() { return 516 + AddedTexts().size(); }

struct TextTable {
  std::vector<std::string> ResText = std::vector<std::string>(SlotCount());
  std::vector<int32_t> ResIndex = std::vector<int32_t>(kMaxId + 1, -1);
};

TextTable& RawTable() {
  static TextTable table;
  return table;
}

void FillBuiltinTexts(TextTable& t) {
  std::fill(t.ResIndex.begin(), t.ResIndex.end(), -1);
  for (auto& s : t.ResText) s.clear();
  size_t slot = 0;
  for (const auto* list : {&BuiltinTexts(), &AddedTexts()}) {
    for (const BuiltinText& b : *list) {
      if (slot >= t.ResText.size()) break;
      t.ResText[slot] = b.text;
      t.ResIndex[static_cast<size_t>(b.id)] = static_cast<int32_t>(slot);
      ++slot;
    }
  }
}

// The built-in table is there from the first use on, also before start-up loads the language file.
TextTable& Table() {
  static const bool filled = (FillBuiltinTexts(RawTable()), true);
  (void)filled;
  return RawTable();
}

std::string NotFound(int32_t id) { return " *** Res-ID " + std::to_string(id) + " not found. ***"; }

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares an ASCII token with the text at `pos`; the bytes of a multi-byte character never match it.
bool EqualAsciiNoCaseAt(std::string_view text, size_t pos, std::string_view token) {
  if (pos + token.size() > text.size()) return false;
  for (size_t i = 0; i < token.size(); ++i) {
    if (AsciiLower(text[pos + i]) != AsciiLower(token[i])) return false;
  }
  return true;
}

// The id of a language-file line: the first five characters read as a number (leading blanks skipped,
// reading stops at the first character that cannot continue a number), rounded.
double LeadingNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  size_t end = i;
  if (end < s.size() && (s[end] == '+' || s[end] == '-')) ++end;
  bool point = false;
  while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || (s[end] == '.' && !point))) {
    if (s[end] == '.') point = true;
    ++end;
  }
  double v = 0;
  std::string part(s.substr(i, end - i));
  try {
    v = part.empty() ? 0 : std::stod(part);
  } catch (...) {
    v = 0;
  }
  return v;
}

}  // namespace

std::string TextArg(std::string_view s) { return std::string(s); }
std::string TextArg(long long v) { return std::to_string(v); }
std::string TextArg(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
    return std::to_string(static_cast<long long>(v));
  }
  std::array<char, 64> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), res.ptr);
}

void InitDefaultTexts() { FillBuiltinTexts(Table()); }

// The counter starts at 1 and stops before the limit + 1.
int LanguageReplacementLimit() { return 514 + static_cast<int>(AddedTexts().size()); }

void LoadLanguageFile(std::string_view languageFile) {
  InitDefaultTexts();
  if (languageFile == "Default") return;
  const auto path = Program().ProgramFolder / "Scripts" / (std::string(languageFile) + ".lng");
  // Only a regular file, opened without waiting: a pipe of that name would hold the start-up.
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return;
  TextTable& t = Table();
  int counter = 1;
  std::string_view rest = *bytes;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string raw(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const size_t eq = raw.find('=');
    if (eq != 5) continue;
    const double number = LeadingNumber(std::string_view(raw).substr(0, 5));
    const auto id = static_cast<int64_t>(std::nearbyint(number));
    if (id < 2 || id > kMaxId || counter > LanguageReplacementLimit()) continue;
    const int32_t slot = t.ResIndex[static_cast<size_t>(id)];
    if (slot < 0) continue;
    t.ResText[static_cast<size_t>(slot)] = Cp1252ToUtf8(std::string_view(raw).substr(6));
    ++counter;
  }
}

std::string& ReplaceAll(std::string& text, std::string_view token, std::string_view value) {
  if (token.empty()) return text;
  if (!IsAscii(token)) {
    // Letter case beyond ASCII ("Ä" and "ä") needs whole characters, not bytes.
    QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString tok = QString::fromUtf8(token.data(), static_cast<qsizetype>(token.size()));
    const QString val = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    qsizetype pos = 0;
    while ((pos = t.indexOf(tok, pos, Qt::CaseInsensitive)) >= 0) {
      t.replace(pos, tok.size(), val);
      pos += val.size();
    }
    text = t.toStdString();
    return text;
  }
  size_t pos = 0;
  while (pos + token.size() <= text.size()) {
    if (EqualAsciiNoCaseAt(text, pos, token)) {
      text.replace(pos, token.size(), value);
      pos += value.size();
    } else {
      ++pos;
    }
  }
  return text;
}

std::string GetTextWithArgs(int32_t id, const std::vector<std::string>& args) {
  if (id < 1 || id > kMaxId) return NotFound(id);
  const TextTable& t = Table();
  const int32_t slot = t.ResIndex[static_cast<size_t>(id)];
  if (slot < 0) return NotFound(id);
  std::string text = t.ResText[static_cast<size_t>(slot)];
  for (size_t k = 0; k < args.size(); ++k) {
    ReplaceAll(text, "$" + std::to_string(k + 1), args[k]);
  }
  return text;
}

std::string LocalizeCaption(const std::string& caption, std::string_view separator) {
  const size_t pos = caption.find(separator);
  if (pos == std::string::npos || separator.empty()) return caption;
  const std::string idText = caption.substr(pos + separator.size());
  int32_t id = 0;
  const auto res = std::from_chars(idText.data(), idText.data() + idText.size(), id);
  if (res.ec != std::errc()) return caption;
  return GetText(id);
}

}  // namespace ignova
