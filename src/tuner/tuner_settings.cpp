/*
 * Carries the tuner's settings between the ini document and plain control values, with the rows of
 * TunerKeys() steering both directions. Loading turns each row into one value, or two for a delay
 * that is switched on, and then settles the exclusive check boxes. Saving runs the other way:
 * number edits and text edits are checked first, then the file is read again, the keys are written
 * over it and the whole is saved. Nothing is remembered between calls; everything passes through
 * the document, the control map and the returned results. LoadKey and WriteKey must agree on the
 * variant type of each kind, because a value of another type is skipped when writing.
 */
#include "tuner/tuner_settings.h"

#include "shell/codec.h"
#include "tuner/tuner_ini.h"
#include "tuner/tuner_keys.h"

namespace ignova {
namespace {

// Gives the position of the first entry with this number, or -1, which a list takes as "nothing
// selected".
int32_t CharSetIndex(int32_t number) {
  const auto& sets = CharacterSets();
  for (size_t i = 0; i < sets.size(); ++i) {
    if (sets[i].number == number) return static_cast<int32_t>(i);
  }
  return -1;
}

// A stored value that no item shows (a number out of the list, or no number) leaves the list without
// a selection, and "Ok" then leaves the key as it is.
int32_t ListIndexOf(const ProfileDocument& doc, const TunerKey& k) {
  const auto raw = ReadTunerRaw(doc, k.section, k.key);
  const bool charSet = k.kind == TunerKeyKind::CharSet;
  // Only a missing key gets the default. For CharSet that default is a character-set number and
  // still has to be turned into a position; for Index it already is the position.
  if (!raw) return charSet ? CharSetIndex(k.intDefault) : k.intDefault;
  const auto number = ParseTunerInteger(*raw);
  if (!number) return -1;
  if (charSet) return CharSetIndex(*number);
  const auto items = static_cast<int32_t>(TunerListItems(k.control).size());
  // With three items a stored 2 selects the last one, while 3 or -1 selects nothing.
  return *number >= 0 && *number < items ? *number : -1;
}

// Appends to out, so the values come in the order of the keys and ApplySettings can apply them in
// that order.
void LoadKey(const ProfileDocument& doc, const TunerKey& k, ControlSettings& out) {
  const std::string control(k.control);
  switch (k.kind) {
    case TunerKeyKind::Bool:
      out.push_back({control, ReadTunerBool(doc, k.section, k.key, k.intDefault != 0)});
      break;
    // The text is not parsed here, so a NumberText that holds no integer is shown as stored and is
    // dealt with only when the user presses "Ok".
    case TunerKeyKind::NumberText:
    case TunerKeyKind::Text:
      out.push_back({control, ReadTunerText(doc, k.section, k.key, k.textDefault)});
      break;
    case TunerKeyKind::Number:
      out.push_back({control, std::to_string(ReadTunerInt(doc, k.section, k.key, k.intDefault))});
      break;
    case TunerKeyKind::SampleRate: {
      // The default follows the DaqType of the same document: 2 offers 10000, 9 offers 1000. It
      // matters only while the sample rate key itself is missing.
      const int32_t daqType = ReadTunerInt(doc, "Hardware", "DaqType", 0);
      out.push_back({control, std::to_string(ReadTunerInt(doc, k.section, k.key, DefaultSampleRate(daqType)))});
      break;
    }
    case TunerKeyKind::Spin:
      // A stored number outside the range appears as the nearest bound, and "Ok" then writes that
      // bound.
      out.push_back({control, ClampToRange(ReadTunerInt(doc, k.section, k.key, k.intDefault), k.range)});
      break;
    case TunerKeyKind::Index:
    case TunerKeyKind::CharSet:
      out.push_back({control, ListIndexOf(doc, k)});
      break;
    case TunerKeyKind::Delay: {
      // Any negative number means "off". A stored 20 gives a checked box and then the field value
      // 20, if the range allows it; -1 gives just the unchecked box and leaves the field alone.
      const int32_t value = ReadTunerInt(doc, k.section, k.key, k.intDefault);
      out.push_back({control, value >= 0});
      if (value >= 0) out.push_back({std::string(k.field), ClampToRange(value, k.range)});
      break;
    }
  }
}

// Checking a box of an exclusive pair unchecks the other, so of two stored true values the one read
// last stays.
void ApplyExclusivePairs(ControlSettings& settings) {
  for (const ExclusivePair& pair : TunerExclusivePairs()) {
    // This points into settings, which stays valid because the loop adds and removes nothing. The
    // first box must come before the second in settings for the pair to be settled, and both must
    // hold a bool, or std::get throws.
    ControlSetting* first = nullptr;
    for (ControlSetting& s : settings) {
      if (s.control == pair.first) first = &s;
      if (s.control == pair.second && first != nullptr && std::get<bool>(s.value) && std::get<bool>(first->value)) {
        first->value = false;
      }
    }
  }
}

// Returns nullptr both for a control that is missing and for one holding another type, so callers
// handle the two alike. The pointer refers into state and lives no longer than its entry.
template <typename T>
const T* StateValue(const ControlState& state, std::string_view control) {
  const auto it = state.find(control);
  if (it == state.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

// These are the kinds that WriteKey parses from an edit's text; a new number kind has to be added
// in both places.
bool IsNumberEdit(const TunerKey& k) {
  return k.kind == TunerKeyKind::NumberText || k.kind == TunerKeyKind::Number ||
         k.kind == TunerKeyKind::SampleRate;
}

// The counterpart of LoadKey. A value that cannot be used leads to no write at all, so the key
// keeps what the document holds.
void WriteKey(const ControlState& state, const TunerKey& k, ProfileDocument& doc) {
  switch (k.kind) {
    case TunerKeyKind::Bool:
      if (const bool* checked = StateValue<bool>(state, k.control)) WriteTunerBool(doc, k.section, k.key, *checked);
      break;
    case TunerKeyKind::Text:
      if (const auto* text = StateValue<std::string>(state, k.control)) WriteTunerText(doc, k.section, k.key, *text);
      break;
    case TunerKeyKind::NumberText:
    case TunerKeyKind::Number:
    case TunerKeyKind::SampleRate: {
      const auto* text = StateValue<std::string>(state, k.control);
      if (text == nullptr) break;
      // The parsed integer is written, not the typed text. Text that is no integer is replaced by
      // intDefault or skipped; SaveTunerFile has already turned the skipped case away with a
      // message.
      if (const auto number = ParseTunerInteger(*text)) {
        WriteTunerInt(doc, k.section, k.key, *number);
      } else if (k.fallsBackToDefault) {
        WriteTunerInt(doc, k.section, k.key, k.intDefault);
      }
      break;
    }
    case TunerKeyKind::Spin:
      if (const int32_t* value = StateValue<int32_t>(state, k.control)) {
        WriteTunerInt(doc, k.section, k.key, ClampToRange(*value, k.range));
      }
      break;
    case TunerKeyKind::Index: {
      const int32_t* index = StateValue<int32_t>(state, k.control);
      const auto items = static_cast<int32_t>(TunerListItems(k.control).size());
      // A list without a selection reports -1, which fails this test and leaves the key untouched.
      if (index != nullptr && *index >= 0 && *index < items) WriteTunerInt(doc, k.section, k.key, *index);
      break;
    }
    case TunerKeyKind::CharSet: {
      const int32_t* index = StateValue<int32_t>(state, k.control);
      const auto& sets = CharacterSets();
      if (index != nullptr && *index >= 0 && *index < static_cast<int32_t>(sets.size())) {
        // The file stores the character-set number, not the position in the list, which reverses
        // CharSetIndex.
        WriteTunerInt(doc, k.section, k.key, sets[static_cast<size_t>(*index)].number);
      }
      break;
    }
    case TunerKeyKind::Delay: {
      const bool* enabled = StateValue<bool>(state, k.control);
      if (enabled == nullptr) break;
      // The -1 is what LoadKey reads back as an unchecked box. The field's number is not stored in
      // that case.
      if (!*enabled) {
        WriteTunerInt(doc, k.section, k.key, -1);
      } else if (const int32_t* value = StateValue<int32_t>(state, k.field)) {
        WriteTunerInt(doc, k.section, k.key, ClampToRange(*value, k.range));
      }
      break;
    }
  }
}

}  // namespace

int32_t DefaultSampleRate(int32_t daqType) {
  switch (daqType) {
    case 0: case 1: case 4: case 7: return 5000;
    case 2: case 3: case 5: case 8: return 10000;
    default: return 1000;
  }
}

ControlSettings LoadTunerControls(const ProfileDocument& doc) {
  ControlSettings out;
  for (const TunerKey& k : TunerKeys()) LoadKey(doc, k, out);
  // Runs after all keys are read, since both boxes of a pair must be present to compare them.
  ApplyExclusivePairs(out);
  return out;
}

void WriteTunerControls(const ControlState& state, ProfileDocument& doc) {
  // The zeros go in first, so a key that also has a row in TunerKeys() ends up with its own
  // control's value.
  if (const bool* noHardware = StateValue<bool>(state, kNoHardwareControl); noHardware && *noHardware) {
    for (std::string_view key : NoHardwareKeys()) WriteTunerInt(doc, "Hardware", key, 0);
  }
  for (const TunerKey& k : TunerKeys()) WriteKey(state, k, doc);
}

std::optional<InvalidNumber> FindInvalidNumber(const ControlState& state) {
  for (const TunerKey& k : TunerKeys()) {
    // Edits with a fallback are passed over because WriteKey replaces their bad text with
    // intDefault.
    if (!IsNumberEdit(k) || k.fallsBackToDefault) continue;
    const auto* text = StateValue<std::string>(state, k.control);
    if (text == nullptr || ParseTunerInteger(*text)) continue;
    const std::string message = "The value \"" + *text + "\" of \"" + std::string(k.caption) +
                                "\" is not a whole number.\nPlease correct it; nothing has been saved.";
    return InvalidNumber{std::string(k.control), message};
  }
  return std::nullopt;
}

std::optional<UnstorableText> FindUnstorableText(const ControlState& state) {
  for (const TunerKey& k : TunerKeys()) {
    if (k.kind != TunerKeyKind::Text) continue;
    const auto* text = StateValue<std::string>(state, k.control);
    // Converting to Windows-1252 and back changes the text exactly when some character has no
    // place there: "é" survives, a Greek omega does not.
    if (text == nullptr || Cp1252ToUtf8(Utf8ToCp1252(*text)) == *text) continue;
    const std::string message = "The text \"" + *text + "\" of \"" + std::string(k.caption) +
                                "\" holds characters that Setup6.ini cannot store.\nPlease correct it; "
                                "nothing has been saved.";
    return UnstorableText{std::string(k.control), message};
  }
  return std::nullopt;
}

TunerSaveResult SaveTunerFile(const std::filesystem::path& file, const ControlState& state) {
  // Both checks come before the file is touched, so a rejected entry costs nothing on disk.
  if (auto invalid = FindInvalidNumber(state)) {
    return {TunerSaveStatus::InvalidNumber, std::move(invalid->control), std::move(invalid->message)};
  }
  if (auto unstorable = FindUnstorableText(state)) {
    return {TunerSaveStatus::UnstorableText, std::move(unstorable->control), std::move(unstorable->message)};
  }
  const TunerSaveResult failed{TunerSaveStatus::WriteFailed, {}, "Unable to write to " + file.string()};
  // Keys are written into the file as it is now, so that every other line stays as it was. A file
  // that exists but cannot be read is not replaced by one that holds only the tuner's keys.
  ProfileDocument doc;
  if (!LoadTunerDocument(file, doc)) return failed;
  WriteTunerControls(state, doc);
  if (!doc.Save(file)) return failed;
  // The default result has the status Saved and no message.
  return {};
}

ControlSettings MemoryResetSettings() {
  // Wrapping the literal in std::string selects the text alternative of the variant; older library
  // rules would turn a bare const char* into a bool.
  const auto text = [](const char* control, const char* value) {
    return ControlSetting{control, std::string(value)};
  };
  return {
      text("DBAIEdit", "400000"),  text("DBCntEdit", "400000"),    text("DBDIEdit", "200000"),
      text("DBGPSEdit", "100000"), text("DBCanEdit", "300000"),    text("DBMathEdit", "800000"),
      text("DBSlmEdit", "10000"),  text("DBPowerEdit", "10000"),   text("NBAIEdit", "200000"),
      text("NBCntEdit", "200000"), text("NBDIEdit", "100000"),     text("NBCanEdit", "150000"),
      text("NBGPSEdit", "50000"),  text("NBMathEdit", "400000"),   text("NBSLMEdit", "5000"),
      text("NBPowerEdit", "2000"), text("IBEdit", "20000"),        text("RBEdit", "20000"),
      ControlSetting{"VideoMemEdit", int32_t{64}},
      text("ScopeBufSizeEdit", "100000"), text("ScopeMaxPicEdit", "20000"), text("FFTHistorySize", "500000"),
  };
}

std::filesystem::path TunerSettingsFile(const std::filesystem::path& programFolder) {
  return programFolder / "Setup6.ini";
}

}  // namespace ignova
