/*
 * Sorts key events into typed characters and everything else, and hands only characters up to 255
 * on to NumericKeyFilter.
 */
#include "shell/ui/typed_character.h"

#include "shell/utilities.h"

#include <QKeyEvent>

namespace ignova {

std::optional<char16_t> TypedCharacter(const QKeyEvent& key) {
  const QString text = key.text();
  if (text.size() != 1) return std::nullopt;  // arrows, function keys and the like
  if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return std::nullopt;
  const char16_t c = text.at(0).unicode();
  if (c < 32 || c == 127) return std::nullopt;
  return c;
}

bool NumberBoxRejects(const QKeyEvent& key, bool digitsOnly) {
  const std::optional<char16_t> c = TypedCharacter(key);
  if (!c) return false;
  if (*c > 255) return true;
  int16_t code = static_cast<int16_t>(*c);
  // The last argument is false because `code` is a character: read as a key code, "m" (109) would
  // become 189 and pass.
  return NumericKeyFilter(code, digitsOnly, false);
}

}  // namespace ignova
