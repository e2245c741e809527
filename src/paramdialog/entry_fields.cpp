/*
 * Decides how the dialog's text boxes react to keys and to text that arrives otherwise, as
 * functions without state of their own over two constant tables. The pending flag and the saved
 * text come in as arguments, so the caller has to keep them. A typed character goes through
 * FilterTypedCharacter, while a key-up is first turned into a key code by KeyUpCode and then
 * judged by StructuralKeyUp. RebuildsOnApply and DiscardedText give what follows from an apply and
 * a discard. The box's name links the two tables: a structural field finds its entry kind through
 * it.
 */
#include "paramdialog/entry_fields.h"

#include <array>
#include <utility>

#include "shell/utilities.h"

namespace ignova {

namespace {

struct FieldInfo {
  std::string_view name;
  EntryKind kind;
  bool selectAll;
};

// Names are compared byte for byte, umlaut and upper case included. A box left out here accepts
// free typing and does not select its text on focus.
constexpr std::array<FieldInfo, 36> kFields{{
    {"txtZylinderAnzahl", EntryKind::Integer, true},
    {"txtZusatzkanäle", EntryKind::Integer, true},
    {"txtCDMCount", EntryKind::Integer, true},
    {"txtAcquilonChNr", EntryKind::Integer, true},
    {"txtFensterStart", EntryKind::Decimal, true},
    {"txtFensterende", EntryKind::Decimal, true},
    {"txtScopBuffer", EntryKind::Integer, true},
    {"txtPreCycles", EntryKind::Integer, true},
    {"txtTKP1", EntryKind::Decimal, true},
    {"txtTKP2", EntryKind::Decimal, true},
    {"txtTriggerOffset", EntryKind::Decimal, true},
    {"txtMotorBezeichnung", EntryKind::Free, true},
    {"txtHR_FilterOrder", EntryKind::Integer, false},
    {"txtKEFOTP", EntryKind::Integer, false},
    {"txtOffsetDrehzahl1", EntryKind::Integer, false},
    {"txtOffsetDrehzahl2", EntryKind::Integer, false},
    {"txtZeroCorrFilter", EntryKind::Integer, false},
    {"txtKEFOHP", EntryKind::Decimal, false},
    {"txtOffsetWertDrehzahl1", EntryKind::Decimal, false},
    {"txtOffsetWertDrehzahl2", EntryKind::Decimal, false},
    {"txtFensterbreiteRP", EntryKind::Decimal, false},
    {"txtFensterbreiteKP", EntryKind::Decimal, false},
    {"txtSchwelleKE", EntryKind::Decimal, false},
    {"txtSchwelleGrundrauschen", EntryKind::Decimal, false},
    {"txtKHMAXLimit", EntryKind::Decimal, false},
    {"txtEXAveLimit", EntryKind::Decimal, false},
    {"txtTHXStart", EntryKind::Decimal, false},
    {"txtTHXEnde", EntryKind::Decimal, false},
    {"txtProzentEU", EntryKind::Decimal, false},
    {"txtAussetzerSchwelle", EntryKind::Decimal, false},
    {"txtZeroCorrValue", EntryKind::Decimal, false},
    {"txtZeroCorrPos", EntryKind::Decimal, false},
    {"txtManDriftPos", EntryKind::Decimal, false},
    {"txtTAufloesung", EntryKind::Free, false},
    {"txtPostTriggerOffset", EntryKind::Free, false},
    {"txtSimulationsFile", EntryKind::Free, false},
}};

// These names have to match kFields exactly: the entry kind of a structural field is looked up
// through its name, and a name without a match would turn the box into free text without any
// error.
constexpr std::array<std::pair<StructuralField, std::string_view>, 6> kStructural{{
    {StructuralField::CylinderCount, "txtZylinderAnzahl"},
    {StructuralField::AdditionalChannels, "txtZusatzkanäle"},
    {StructuralField::ClockPulses, "txtCDMCount"},
    {StructuralField::AcquisitionChannels, "txtAcquilonChNr"},
    {StructuralField::WindowStart, "txtFensterStart"},
    {StructuralField::WindowEnd, "txtFensterende"},
}};

const FieldInfo* FindField(std::string_view name) {
  for (const FieldInfo& f : kFields)
    if (f.name == name) return &f;
  return nullptr;
}

// Qt::Key values (qnamespace.h); kept here so this target needs no Qt.
constexpr int kQtKey0 = 0x30, kQtKey9 = 0x39, kQtComma = 0x2c, kQtMinus = 0x2d, kQtPeriod = 0x2e;
constexpr int kQtEscape = 0x01000000, kQtBackspace = 0x01000003, kQtReturn = 0x01000004,
              kQtEnter = 0x01000005, kQtDelete = 0x01000007;

constexpr int16_t kEnter = 13, kEsc = 27, kDelete = 46;

}  // namespace

EntryKind EntryKindOf(std::string_view controlName) {
  const FieldInfo* f = FindField(controlName);
  return f ? f->kind : EntryKind::Free;
}

std::optional<StructuralField> StructuralFieldOf(std::string_view controlName) {
  for (const auto& [field, name] : kStructural)
    if (name == controlName) return field;
  return std::nullopt;
}

std::string_view ControlNameOf(StructuralField field) {
  for (const auto& [f, name] : kStructural)
    if (f == field) return name;
  return {};
}

EntryKind EntryKindOf(StructuralField field) { return EntryKindOf(ControlNameOf(field)); }

bool SelectsAllOnFocus(std::string_view controlName) {
  const FieldInfo* f = FindField(controlName);
  return f && f->selectAll;
}

int16_t FilterTypedCharacter(EntryKind kind, int16_t characterCode) {
  if (kind == EntryKind::Free) return characterCode;
  // The filter gets a copy, so the character handed back is the one typed. Its true means refuse,
  // which becomes 0 here.
  int16_t code = characterCode;
  return NumericKeyFilter(code, kind == EntryKind::Integer, false) ? int16_t{0} : characterCode;
}

int16_t KeyUpCode(int qtKey, bool keypad) {
  // Key 5 (0x35) gives 53 from the main keys and 101 from the keypad.
  if (qtKey >= kQtKey0 && qtKey <= kQtKey9) return static_cast<int16_t>(qtKey - kQtKey0 + (keypad ? 96 : 48));
  switch (qtKey) {
    case kQtMinus: return keypad ? 109 : 189;
    case kQtPeriod: return keypad ? 110 : 190;
    // On the keypad comma and point share 110, so its decimal key gives the same code whichever of
    // the two Qt reports.
    case kQtComma: return keypad ? 110 : 188;
    case kQtBackspace: return 8;
    case kQtReturn: return kEnter;
    case kQtEnter: return kEnter;
    case kQtEscape: return kEsc;
    case kQtDelete: return kDelete;
    default: return 0;
  }
}

KeyUpStep StructuralKeyUp(StructuralField field, int16_t keyCode, bool pending, bool dialogReady) {
  if (!dialogReady) return KeyUpStep::Nothing;
  int16_t mapped = keyCode;
  const bool accepted = !NumericKeyFilter(mapped, EntryKindOf(field) == EntryKind::Integer, true);
  // The filter has the say for Enter and Esc too; Delete alone gets past its refusal.
  if (!accepted && keyCode != kDelete) return KeyUpStep::Nothing;
  if (!pending) return (keyCode == kEnter || keyCode == kEsc) ? KeyUpStep::Nothing : KeyUpStep::StartPending;
  if (keyCode == kEsc) return KeyUpStep::Discard;
  if (keyCode == kEnter) return KeyUpStep::Apply;
  // An edit already pending stays so while more digits are typed.
  return KeyUpStep::Nothing;
}

bool TextChangeStartsPending(bool pending, bool dialogReady, bool fromEditKey) {
  return dialogReady && !pending && !fromEditKey;
}

// Text in range comes back exactly as typed, while "90" becomes "120" and "40000" becomes "32000".
// CheckMeasurement has a lower upper bound, 21600, so passing here does not mean passing at OK.
std::string ClampedClockPulses(std::string_view text) {
  const double value = ParseNumber(text);
  if (value < 120) return "120";
  if (value > 32000) return "32000";
  return std::string(text);
}

std::vector<Rebuild> RebuildsOnApply(StructuralField field) {
  switch (field) {
    case StructuralField::CylinderCount:
    // The estimate takes its channel list from the table rows, so the rows are rebuilt first.
    case StructuralField::AdditionalChannels: return {Rebuild::ChannelRows, Rebuild::MaxCycles};
    case StructuralField::ClockPulses: return {Rebuild::SensorType, Rebuild::MaxCycles};
    case StructuralField::AcquisitionChannels: return {Rebuild::AcquisitionRows};
    case StructuralField::WindowStart:
    case StructuralField::WindowEnd: return {Rebuild::MaxCycles};
  }
  // Without a default label the compiler can warn when a new field is not handled above.
  return {};
}

std::string DiscardedText(StructuralField field, std::string_view savedText) {
  return field == StructuralField::ClockPulses ? ClampedClockPulses(savedText) : std::string(savedText);
}

}  // namespace ignova
