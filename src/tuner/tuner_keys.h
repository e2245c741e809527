// The keys of "Setup6.ini" the tuner edits, the control that holds each, and the fixed rules around
// them: list items, spin-field ranges, which check box enables which controls, the two boxes that
// exclude each other, and the values of the memory reset.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ignova {

enum class TunerKeyKind {
  Bool,        // check box, written "1"/"0"
  NumberText,  // edit read as text (shown as stored), written as an integer
  Number,      // edit read as an integer (shown in decimal), written as an integer
  Text,        // edit, written unchanged
  Spin,        // spin field
  Index,       // list, its selection written as the number
  CharSet,     // list, its selection written as a Windows character-set number
  Delay,       // check box with a spin field: the field's value when checked, else -1
  SampleRate,  // Number whose default follows [Hardware] DaqType
};

struct SpinRange {
  int32_t lower = 0;
  int32_t upper = 0;
};

struct TunerKey {
  std::string_view section;
  std::string_view key;
  std::string_view control;
  TunerKeyKind kind = TunerKeyKind::Text;
  std::string_view textDefault;  // NumberText and Text
  int32_t intDefault = 0;        // the other kinds
  std::string_view caption;      // names the field in messages
  std::string_view field;        // Delay: the spin field
  SpinRange range;               // Spin, and the field of Delay
  bool fallsBackToDefault = false;  // NumberText whose text is no integer writes intDefault
};

// In the order in which "Ok" writes them.
const std::vector<TunerKey>& TunerKeys();

// [Hardware] keys that "Set Hardware to "No hardware"" writes 0 into, in that order.
const std::vector<std::string_view>& NoHardwareKeys();
inline constexpr std::string_view kNoHardwareControl = "ADNilCheck";

struct CharacterSet {
  std::string_view item;
  int32_t number;
};
const std::vector<CharacterSet>& CharacterSets();

// The items of a list, the suggestions of DiskSpaceCombo; empty for any other control.
std::vector<std::string_view> TunerListItems(std::string_view control);

// The range of a spin field (also the delay fields); {0, 0} for any other control.
SpinRange TunerSpinRange(std::string_view control);
int32_t ClampToRange(int64_t value, SpinRange range);
// What a spin field holds for its text: the number brought into the range, the lower bound for a
// text that is no integer.
int32_t SpinValueFromText(std::string_view text, SpinRange range);

// A check box and the controls that are enabled exactly when it is checked.
struct EnableRule {
  std::string_view box;
  std::vector<std::string_view> controls;
};
const std::vector<EnableRule>& TunerEnableRules();

// Two check boxes of which at most one is checked: checking one unchecks the other.
struct ExclusivePair {
  std::string_view first;
  std::string_view second;
};
const std::vector<ExclusivePair>& TunerExclusivePairs();

// The key a control edits, or nullptr (a delay field leads to its Delay row).
const TunerKey* FindTunerKey(std::string_view control);

}  // namespace ignova
