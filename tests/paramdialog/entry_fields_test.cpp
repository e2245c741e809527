/*
 * Checks the rules behind typing in the dialog's boxes: which characters a box takes, how Qt keys
 * become key codes, and when an edit becomes pending, is applied or is discarded. A change to a
 * structural field first starts a pending edit; Enter then applies it and Esc drops it. Applying
 * leads to a list of rebuilds that depends on the field. The functions work on plain values, so no
 * widget is created.
 */
#include "paramdialog/entry_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace ignova {
namespace {

TEST(EntryFields, KindsOfTheBoxes) {
  const struct {
    const char* name;
    EntryKind kind;
    bool selectAll;
  } cases[] = {
      {"txtZylinderAnzahl", EntryKind::Integer, true}, {"txtFensterStart", EntryKind::Decimal, true},
      {"txtScopBuffer", EntryKind::Integer, true},     {"txtMotorBezeichnung", EntryKind::Free, true},
      {"txtKEFOHP", EntryKind::Decimal, false},        {"txtHR_FilterOrder", EntryKind::Integer, false},
      {"txtSimulationsFile", EntryKind::Free, false},  {"txtUnknown", EntryKind::Free, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryKindOf(c.name), c.kind) << c.name;
    EXPECT_EQ(SelectsAllOnFocus(c.name), c.selectAll) << c.name;
  }
}

TEST(EntryFields, TypedCharactersPerKind) {
  const struct {
    EntryKind kind;
    char16_t ch;
    bool taken;
  } cases[] = {
      {EntryKind::Integer, u'7', true},  {EntryKind::Integer, u'a', false}, {EntryKind::Integer, u'-', false},
      {EntryKind::Integer, u',', false}, {EntryKind::Integer, u'.', false}, {EntryKind::Integer, 8, true},
      {EntryKind::Integer, 13, true},    {EntryKind::Integer, 27, true},    {EntryKind::Decimal, u'7', true},
      {EntryKind::Decimal, u'-', true},  {EntryKind::Decimal, u',', true},  {EntryKind::Decimal, u'.', true},
      {EntryKind::Decimal, u'e', false}, {EntryKind::Decimal, u'+', false}, {EntryKind::Free, u'x', true},
  };
  for (const auto& c : cases) {
    const int16_t code = static_cast<int16_t>(c.ch);
    // A refused character comes back as 0; an accepted one comes back unchanged.
    EXPECT_EQ(FilterTypedCharacter(c.kind, code), c.taken ? code : 0) << static_cast<int>(c.ch);
  }
}

TEST(EntryFields, QtKeysBecomeKeyCodes) {
  const struct {
    int qtKey;
    bool keypad;
    int16_t code;
  } cases[] = {
      {0x30, false, 48},       {0x39, false, 57},       {0x35, true, 101},       {0x2d, true, 109},
      {0x2d, false, 189},      {0x2e, true, 110},       {0x2e, false, 190},      {0x2c, false, 188},
      {0x01000003, false, 8},  {0x01000004, false, 13}, {0x01000005, true, 13},  {0x01000000, false, 27},
      {0x01000007, false, 46}, {0x41, false, 0},        {0x01000012, false, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyUpCode(c.qtKey, c.keypad), c.code) << std::hex << c.qtKey;
}

// The step depends on the field, the key, a pending edit and whether the dialog is ready. Count
// fields start an edit on digits, Backspace and Delete, while window fields also take signs and
// separators. While the dialog is still being filled nothing may happen, not even for Enter with a
// pending edit.
TEST(EntryFields, KeyUpsOfStructuralFields) {
  using S = StructuralField;
  using K = KeyUpStep;
  const struct {
    S field;
    int16_t key;
    bool pending;
    bool ready;
    K step;
  } cases[] = {
      {S::ClockPulses, 52, false, true, K::StartPending},        // digit
      {S::ClockPulses, 100, false, true, K::StartPending},       // keypad digit
      {S::CylinderCount, 8, false, true, K::StartPending},       // Backspace
      {S::CylinderCount, 46, false, true, K::StartPending},      // Delete
      {S::CylinderCount, 65, false, true, K::Nothing},           // letter
      {S::CylinderCount, 189, false, true, K::Nothing},          // minus: count fields take none
      {S::AdditionalChannels, 188, false, true, K::Nothing},     // comma
      {S::AcquisitionChannels, 109, false, true, K::Nothing},    // keypad minus
      {S::WindowStart, 189, false, true, K::StartPending},       // minus in a window field
      {S::WindowEnd, 188, false, true, K::StartPending},         // comma in a window field
      {S::WindowEnd, 109, false, true, K::StartPending},         // keypad minus
      {S::ClockPulses, 13, false, true, K::Nothing},             // Enter without a pending edit
      {S::ClockPulses, 27, false, true, K::Nothing},             // Esc without a pending edit
      {S::ClockPulses, 13, true, true, K::Apply},
      {S::ClockPulses, 27, true, true, K::Discard},
      {S::ClockPulses, 52, true, true, K::Nothing},              // already pending
      {S::ClockPulses, 52, false, false, K::Nothing},            // dialog still being filled
      {S::ClockPulses, 13, true, false, K::Nothing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StructuralKeyUp(c.field, c.key, c.pending, c.ready), c.step)
        << ControlNameOf(c.field) << " key " << c.key << " pending " << c.pending;
}

// Catches changes that come without an edit key. When such a key was pressed, the key-up rule
// above decides, so the text change must stay out of it.
TEST(EntryFields, ChangesWithoutAnEditKeyStartThePendingEdit) {
  EXPECT_TRUE(TextChangeStartsPending(false, true, false));   // paste
  EXPECT_FALSE(TextChangeStartsPending(true, true, false));   // already pending
  EXPECT_FALSE(TextChangeStartsPending(false, false, false)); // the dialog filling its fields
  EXPECT_FALSE(TextChangeStartsPending(false, true, true));   // the key-up decides
}

// Counts are held to 120 to 32000, and text without a number is treated like one that is too
// small. The upper limit fits the 16-bit field the count is stored in.
TEST(EntryFields, ClockPulsesAreHeldToTheirRange) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {{"50", "120"}, {"40000", "32000"}, {"720", "720"}, {"120", "120"}, {"32000", "32000"},
               {"", "120"},   {"abc", "120"},     {"-5", "120"},  {"3600", "3600"}};
  for (const auto& c : cases) EXPECT_EQ(ClampedClockPulses(c.text), c.expected) << c.text;
  // Discarding still corrects the clock pulses; the cylinder count keeps its text even when it
  // isn't a number.
  EXPECT_EQ(DiscardedText(StructuralField::ClockPulses, "50"), "120");
  EXPECT_EQ(DiscardedText(StructuralField::CylinderCount, "abc"), "abc");
}

// The lists are compared in order. The storable cycles come last wherever something else is
// rebuilt too, and a new number of acquisition channels doesn't touch them at all.
TEST(EntryFields, RebuildsOfAConfirmedEdit) {
  using R = std::vector<Rebuild>;
  EXPECT_EQ(RebuildsOnApply(StructuralField::CylinderCount), (R{Rebuild::ChannelRows, Rebuild::MaxCycles}));
  EXPECT_EQ(RebuildsOnApply(StructuralField::AdditionalChannels), (R{Rebuild::ChannelRows, Rebuild::MaxCycles}));
  EXPECT_EQ(RebuildsOnApply(StructuralField::ClockPulses), (R{Rebuild::SensorType, Rebuild::MaxCycles}));
  EXPECT_EQ(RebuildsOnApply(StructuralField::AcquisitionChannels), (R{Rebuild::AcquisitionRows}));
  EXPECT_EQ(RebuildsOnApply(StructuralField::WindowStart), (R{Rebuild::MaxCycles}));
  EXPECT_EQ(RebuildsOnApply(StructuralField::WindowEnd), (R{Rebuild::MaxCycles}));
}

}  // namespace
}  // namespace ignova
