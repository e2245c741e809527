// Typing rules of the parameter dialog's text boxes: which characters a box takes, which key-ups start,
// apply or discard the pending edit of a structural field, and what a confirmed edit rebuilds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

enum class EntryKind { Free, Integer, Decimal };

// The six fields whose value changes the shape of the dialog; an edit of one stays pending until confirmed.
enum class StructuralField { CylinderCount, AdditionalChannels, ClockPulses, AcquisitionChannels, WindowStart,
                             WindowEnd };

// By the control name of the box ("txtCDMCount"); unknown names are free text.
EntryKind EntryKindOf(std::string_view controlName);
std::optional<StructuralField> StructuralFieldOf(std::string_view controlName);
std::string_view ControlNameOf(StructuralField field);
EntryKind EntryKindOf(StructuralField field);
// Boxes whose whole text is selected when they get the focus, so typing replaces the value.
bool SelectsAllOnFocus(std::string_view controlName);

// Key press: the character code to enter, 0 when the box does not take it.
int16_t FilterTypedCharacter(EntryKind kind, int16_t characterCode);

// Key-up: a Qt key (Qt::Key value) and whether it came from the keypad, as the key code the numeric
// filter knows (digits 48-57, keypad digits 96-105, keypad minus 109, keypad decimal 110, comma 188,
// minus 189, point 190, Backspace 8, Enter 13, Esc 27, Delete 46); 0 for any other key.
int16_t KeyUpCode(int qtKey, bool keypad);

enum class KeyUpStep { Nothing, StartPending, Apply, Discard };

// What a key-up in a structural field does: only edit keys count (the keypad mapped; Delete too); with
// no edit pending any edit key but Enter and Esc starts one, with one pending Enter applies and Esc
// discards. Nothing while the dialog is being filled.
KeyUpStep StructuralKeyUp(StructuralField field, int16_t keyCode, bool pending, bool dialogReady);

// A change of the text that came without an edit key (paste, cut, drag) starts the pending edit too, so
// the counts and the table rows never disagree at OK.
bool TextChangeStartsPending(bool pending, bool dialogReady, bool fromEditKey);

// Clock pulses per cycle are held to 120..32000 on apply and on discard; a text that is no number reads as 0.
std::string ClampedClockPulses(std::string_view text);

// The rebuilds a confirmed edit of a field causes, in order.
enum class Rebuild { ChannelRows, SensorType, MaxCycles, AcquisitionRows };
std::vector<Rebuild> RebuildsOnApply(StructuralField field);

// The text a discard puts back: the saved text, for the clock pulses brought into range.
std::string DiscardedText(StructuralField field, std::string_view savedText);

}  // namespace ignova
