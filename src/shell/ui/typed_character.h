// What a key press types into a text box, for the character filters of the number boxes.
#pragma once

#include <optional>

class QKeyEvent;

namespace ignova {

// The character the key types, or nothing for a key that types none: control keys (Tab, Backspace,
// Enter, Esc, Delete, all below 32) and shortcuts (Ctrl+A/C/V/X) are no typed characters, so a box's
// character filter lets them through to the box and to the focus chain.
std::optional<char16_t> TypedCharacter(const QKeyEvent& key);

// The filter of the numeric boxes: true when the key types a character the box does not take (see
// NumericKeyFilter; only digits with `digitsOnly`). Keys that type no character pass.
bool NumberBoxRejects(const QKeyEvent& key, bool digitsOnly);

}  // namespace ignova
