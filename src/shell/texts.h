// The numbered text table: built-in English texts that a language file may replace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ignova {

// Turns an argument of GetText into its text: texts as they are, whole numbers in decimal, other numbers
// in their shortest exact form with "." as the decimal point.
std::string TextArg(std::string_view s);
inline std::string TextArg(const char* s) { return TextArg(std::string_view(s)); }
inline std::string TextArg(const std::string& s) { return TextArg(std::string_view(s)); }
std::string TextArg(long long v);
std::string TextArg(double v);
template <typename T>
  requires std::is_integral_v<T>
std::string TextArg(T v) {
  return TextArg(static_cast<long long>(v));
}
inline std::string TextArg(float v) { return TextArg(static_cast<double>(v)); }

// Sets every id to "no text", then loads the built-in English table.
void InitDefaultTexts();
// InitDefaultTexts, then the language file named by the [Options] LanguageFile setting from the
// "Scripts" folder of the program folder ("Default" keeps the built-in texts).
void LoadLanguageFile(std::string_view languageFile);

// The text of `id` with "$1", "$2", ... replaced by the arguments in that order; an unknown id gives
// " *** Res-ID <id> not found. ***".
std::string GetTextWithArgs(int32_t id, const std::vector<std::string>& args);
template <typename... Args>
std::string GetText(int32_t id, const Args&... args) {
  return GetTextWithArgs(id, std::vector<std::string>{TextArg(args)...});
}

// Replaces every occurrence of `token` (compared without letter case) by `value`, searching on after
// each inserted value; `text` is changed in place and returned.
std::string& ReplaceAll(std::string& text, std::string_view token, std::string_view value);

// Caption translation of one design caption: "design text<sep>id" becomes GetText(id); a caption without
// the separator stays as it is. Windows use it through LocalizeForm.
std::string LocalizeCaption(const std::string& caption, std::string_view separator);

// The built-in English table, in ascending id order.
struct BuiltinText {
  int32_t id;
  const char* text;
};
const std::vector<BuiltinText>& BuiltinTexts();

// Texts of our own (ids 64000-64999), in ascending id order, behind the built-in ones. Each adds a slot
// to the table and one replacement to what a language file may change.
const std::vector<BuiltinText>& AddedTexts();

// How many texts a language file may change: 514 plus one for each added text.
int LanguageReplacementLimit();

}  // namespace ignova
