#include "shell/ui/typed_character.h"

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

}  // namespace ignova
