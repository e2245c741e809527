// LoadParameterToControls: the parameter records into the dialog's controls, tables and state. Every
// statement that can fail on a damaged or unusual set (a stored list index outside its list, a
// per-channel array shorter than the rows, a compression ratio of 1, an active sensor missing from the
// sensor table) is tested before use and handed to the central handler: Retry repeats it, Ignore goes on
// with the next one, anything else leaves with the controls filled so far.
#include "paramdialog/ui/parameter_dialog.h"

#include "paramdialog/dialog_state.h"
#include "paramdialog/dialog_values.h"
#include "paramdialog/ui/dialog_tables.h"

#include "acquisition/sensor_table.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace ignova {
namespace {

// Every statement of the loading reports a failure under this one source.
constexpr char kLoadSource[] = "frmParameter LoadData";
constexpr int32_t kInvalidPropertyValue = 380;

using FieldValue = std::pair<const char*, std::function<QVariant()>>;

// Runs the loading's statements one by one under the central handler's answer.
class Statements {
 public:
  // Once an answer was to leave, all later calls skip their body. The loading can therefore list
  // its statements one after the other without testing for a stop after each.
  void operator()(const std::function<void()>& body) {
    if (!left_ && GuardedStep(kLoadSource, body) == StepResult::Leave) left_ = true;
  }
  // Stays true once set. The row loops test it to end early, and the loading's result is taken
  // from it.
  bool Left() const { return left_; }

 private:
  bool left_ = false;
};

// Gives a bad list index the error number and text of an invalid property value, so it reaches the
// central handler like any other failing statement.
[[noreturn]] void RefuseListIndex() { throw Error(kInvalidPropertyValue, "Invalid property value"); }

// Selects list entry `index`; -1 selects nothing, anything else outside the list is refused and leaves
// the list without a selection.
void Select(QComboBox* combo, int64_t index) {
  // The test is made on the 64-bit value before it is narrowed to int, so a huge stored number
  // cannot wrap round to a valid entry. In a list of two entries, -1, 0 and 1 pass and 2 is
  // refused.
  if (index < -1 || index >= combo->count()) {
    // The selection is cleared before the throw, so after Ignore the list shows nothing instead of
    // the entry of an earlier load.
    combo->setCurrentIndex(-1);
    RefuseListIndex();
  }
  combo->setCurrentIndex(static_cast<int>(index));
}

// Stored indices may be fractional and are rounded to the nearest whole number, halves away from
// zero: 1.5 becomes 2.
int64_t ListIndexOf(const Variant& stored) { return std::llround(stored.ToDouble()); }

// Tests that the sensor exists before its position is used as an index, and turns a missing sensor
// into an error the handler can report. The returned reference points into the sensor table
// itself.
const SensorDef& ActiveSensorOrFail() {
  const SensorTableState& table = SensorTable();
  if (!SensorExists(table.ActiveSensorName)) throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
  return table.Sensors[static_cast<size_t>(FindSensor(table.ActiveSensorName))];
}

// The overloads bring text, float and int to one return type, which lambdas with several return
// statements, such as the compression field's, depend on.
QVariant Q(const std::string& text) { return QString::fromStdString(text); }
QVariant Q(float value) { return QVariant(value); }
QVariant Q(int value) { return QVariant(value); }

// Adds one row and sets its fields in order, each field a statement of its own.
void AddRow(MemoryRecordset& table, const std::vector<FieldValue>& fields, Statements& statement) {
  // The row number stays -1 when adding fails and the failure is ignored; no field is then
  // written.
  int row = -1;
  statement([&] { row = table.AddNew(); });
  if (row < 0) return;
  // The value is computed inside the statement, so a failing read costs only its own cell. After
  // Ignore the remaining fields of the row are still filled.
  for (const auto& [field, value] : fields) statement([&] { table.SetValue(row, field, value()); });
}

// Takes a row number counted from 1 and reads the record arrays from 0. Nothing is read yet: the
// lambdas run one by one in AddRow. With 6 cylinders and 2 additional channels, rows 1 to 6 get
// text 52 and rows 7 and 8 get text 53.
std::vector<FieldValue> ChannelRow(int r, int cylinders) {
  const int i = r - 1;
  const MotorDataRecord& md = MotorData();
  const MotorGeometryRecord& mg = MotorGeometry();
  return {
      {"60001", [=] { return Q(GetText(r <= cylinders ? 52 : 53)); }},
      {"60002", [&md, i] { return Q(md.InputChannel[i].ToInt32()); }},
      {"60008", [&md, i] { return Q(md.ChannelName[i]); }},
      {"60014", [&mg, i] { return Q(static_cast<int>(mg.CylinderOfChannel[i])); }},
      {"60005", [&md, i] { return Q(md.Unit[i]); }},
      {"60003", [&md, i] { return Q(static_cast<int>(md.IgnitionOffset[i])); }},
      {"60013", [&mg, i] { return Q(mg.CrankOffset[i]); }},
      {"60004", [&md, i] { return Q(md.PistonOffset[i]); }},
      {"60108", [&md, i] { return Q("Setup " + IntegerText(std::llround(md.InputChannel[i].ToDouble()))); }},
      {"60006", [&md, i] { return Q(md.ScaleOffset[i]); }},
      {"60007", [&md, i] { return Q(md.ScaleFactor[i]); }},
      {"60009", [&md, i] { return Q(md.ModuleGain[i]); }},
      {"60010", [&md, i] { return Q(static_cast<int>(md.ModuleType[i])); }},
      {"60011", [i] { return Q(MessParameter().ChannelColor[i].ToInt32()); }},
      {"60012", [&md, i] { return Q(md.CardOffset[i]); }},
  };
}

// Stands in for the first channel when the set has no cylinders. Factor and gain are 1 and the
// offsets 0, so the row is neutral, and the cylinder assignment is -1.
std::vector<FieldValue> DefaultChannelRow() {
  return {
      {"60001", [] { return Q(GetText(52)); }}, {"60002", [] { return Q(0); }},
      {"60008", [] { return Q(GetText(52) + "_1"); }}, {"60014", [] { return Q(-1); }},
      {"60005", [] { return Q(std::string("bar")); }}, {"60003", [] { return Q(0); }},
      {"60013", [] { return Q(0); }}, {"60004", [] { return Q(0); }},
      {"60108", [] { return Q(0); }}, {"60006", [] { return Q(0); }},
      {"60007", [] { return Q(1); }}, {"60009", [] { return Q(1); }},
      {"60010", [] { return Q(-1); }}, {"60011", [] { return Q(256); }},
      {"60012", [] { return Q(0); }},
  };
}

// Reads the working copy in the dialog state, not the parameter record, so GeoWork and
// GeoClearance must be filled before the rows are added. With clearanceColumn set, field 10504
// carries the clearance volume in place of the compression ratio.
std::vector<FieldValue> GeometryRow(int r, int rows, bool clearanceColumn) {
  const int i = r - 1;
  const ParamDialogState& s = ParamDialog();
  const MotorGeometryRecord& g = s.GeoWork;
  return {
      {"61042", [=] { return Q(GeometryRowLabel(rows, r)); }},
      {"10508", [&g, i] { return Q(g.Bore[i]); }},
      {"10502", [&g, i] { return Q(g.Stroke[i]); }},
      {"10503", [&g, i] { return Q(g.ConRodLength[i]); }},
      {"10504",
       [&s, &g, i, clearanceColumn] {
         // The number of geometry rows comes from GeometryRowCount, while GeoClearance is sized by
         // the cylinder count. The index is therefore tested, and a row beyond the array raises an
         // error instead of reading past its end.
         if (!clearanceColumn) return Q(g.CompressionRatio[i]);
         if (i < 0 || i >= static_cast<int>(s.GeoClearance.size())) {
           throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
         }
         return Q(s.GeoClearance[static_cast<size_t>(i)]);
       }},
      {"10505", [&g, i] { return Q(ShownPolytropicExponent(g.PolytropicExponent[i])); }},
      {"61041", [&g, i] { return Q(g.PistonRodDiameter[i]); }},
  };
}

// The counterpart of DefaultChannelRow: bore, stroke and connecting rod length 100, compression
// ratio 10, exponent 1.34 and no piston rod.
std::vector<FieldValue> DefaultGeometryRow() {
  return {
      {"61042", [] { return Q(GetText(61043)); }}, {"10508", [] { return Q(100); }},
      {"10502", [] { return Q(100); }},            {"10503", [] { return Q(100); }},
      {"10504", [] { return Q(10); }},             {"10505", [] { return Q(1.34f); }},
      {"61041", [] { return Q(0); }},
  };
}

}  // namespace

// Fills the controls in numbered steps whose order matters: the engine type comes before the cycle
// length, and the working copies before the rows that read them. The channel table is passed in,
// while the other three come from ParamTables. Returns false when the user left the loading;
// failures that were ignored still give true.
bool ParameterDialog::LoadParameterToControls(MemoryRecordset& channels) {
  ParamDialogState& s = ParamDialog();
  ParamDialogTables& t = ParamTables();
  MotorDataRecord& md = MotorData();
  MotorGeometryRecord& mg = MotorGeometry();
  MessParameterRecord& mp = MessParameter();
  BerechnungsParameterRecord& bp = BerechnungsParameter();
  const bool tachyx = Program().TachyxActive;
  Statements statement;

  // These helpers find controls by object name, so each name must match the one given when the
  // window was built.
  const auto text = [this](const char* name, const std::string& value) {
    Control<QLineEdit>(name)->setText(QString::fromStdString(value));
  };
  const auto check = [this](const char* name, bool ticked) { Control<QCheckBox>(name)->setChecked(ticked); };
  const auto combo = [this](const char* name) { return Control<QComboBox>(name); };

  // 1-2: record defaults, engine type and the cycle length of the angle fields.
  statement([&] { ApplyOpeningDefaults(mp, md); });
  statement([&] { s.GeometryEngineType = md.EngineType.ToInt16(); });
  statement([&] { Select(combo("CboMotortyp"), ListIndexOf(md.EngineType)); });
  // Uses the index the list really shows after the selection above. If that selection was refused
  // and ignored, the index is -1.
  statement([&] { s.FieldDegreesPerCycle = DegreesPerCycleFor(combo("CboMotortyp")->currentIndex()); });
  // 3-4: window and clock pulses.
  statement([&] { text("txtFensterStart", IntegerText(mp.WindowStart)); });
  statement([&] { text("txtFensterende", IntegerText(mp.WindowEnd)); });
  statement([&] {
    // This first pass works without a sensor definition. With Tachyx active the next statement
    // repeats it with the active sensor; if that sensor is missing and the failure is ignored, the
    // values set here remain.
    const ClockPulseView view = ClockPulsesForDialog(mp.CdmPerCycle, mp.SensorType, bp.CdmBothEdges, tachyx, nullptr);
    pageArea_->LoadClockPulses(view.text, view.bothEdgesTicked);
    s.CdmCountDivisor = view.divisor;
    // Changes the parameter record itself, not just the tick shown in the dialog.
    if (view.clearRecordBothEdges) bp.CdmBothEdges = Variant::Bool(false);
  });
  if (tachyx) {
    statement([&] {
      const ClockPulseView view =
          ClockPulsesForDialog(mp.CdmPerCycle, mp.SensorType, bp.CdmBothEdges, tachyx, &ActiveSensorOrFail());
      pageArea_->LoadClockPulses(view.text, view.bothEdgesTicked);
      s.CdmCountDivisor = view.divisor;
    });
  }
  // 5: measurement and calculation switches.
  statement([&] { text("txtTriggerOffset", VariantText(mp.TriggerOffset)); });
  statement([&] { text("txtScopBuffer", IntegerText(mp.ScopeBuffer)); });
  statement([&] { text("txtPreCycles", VariantText(mg.PreCycles)); });
  statement([&] { text("txtTKP1", SingleFieldText(mp.RefPoint1)); });
  statement([&] { text("txtTKP2", SingleFieldText(mp.RefPoint2)); });
  statement([&] { check("chkStatistik", mp.StatisticsOn); });
  statement([&] { check("chkDiff", VariantIsTrue(mp.DerivativeOn)); });
  statement([&] { check("chkCalcxMEPs", mp.XmepOn); });
  // 6: the clock module's sensor, then the sensor type.
  if (tachyx) {
    statement([&] {
      // Clears the old choice first, so a missing sensor leaves the list without a selection.
      pageArea_->SelectModuleSensor(-1);
      // Called only for its error: it raises one for a missing sensor before the position is
      // looked up.
      ActiveSensorOrFail();
      if (!pageArea_->SelectModuleSensor(FindSensor(SensorTable().ActiveSensorName))) RefuseListIndex();
    });
  }
  statement([&] {
    if (!pageArea_->SelectSensorType(pageArea_->GetSensorTypeIndex())) RefuseListIndex();
  });
  // 7-8.
  statement([&] { check("chkEnergieumsatzpunkte", mp.HeatReleaseOn); });
  statement([&] { check("ChkKlopferkennung", mp.KnockOn); });
  statement([&] { check("chkNullpunktkorrektur", VariantIsTrue(mp.ZeroPointCorrection)); });
  statement([&] { check("ChkMaximalerAnstieg", VariantIsTrue(mp.MaxPressureRiseOn)); });
  statement([&] { check("chkSimulation", VariantIsTrue(mp.SimulationOn)); });
  statement([&] { text("txtSimulationsFile", VariantText(mp.SimulationFile)); });
  statement([&] { check("chkOverWriteMessParameter", VariantIsTrue(mp.OverwriteMessParameter)); });
  statement([&] { check("chkOverWriteMotorData", VariantIsTrue(mp.OverwriteMotorData)); });
  // 9: calculation fields.
  const std::vector<std::pair<const char*, std::function<std::string()>>> calculationFields = {
      {"txtTHXStart", [&] { return IntegerText(mp.HeatReleaseStart); }},
      {"txtTHXEnde", [&] { return IntegerText(mp.HeatReleaseEnd); }},
      {"txtTAufloesung", [&] { return SingleFieldText(mp.TimeResolution); }},
      {"txtKEFOTP", [&] { return IntegerText(mp.FilterOrderLP); }},
      {"txtKEFOHP", [&] { return IntegerText(mp.FilterOrderHP); }},
      {"txtSchwelleGrundrauschen", [&] { return SingleFieldText(mp.NoiseThreshold); }},
      {"txtSchwelleKE", [&] { return SingleFieldText(mp.KnockThreshold); }},
      {"txtOffsetDrehzahl1", [&] { return SingleFieldText(mp.KnockSpeed1); }},
      {"txtOffsetDrehzahl2", [&] { return SingleFieldText(mp.KnockSpeed2); }},
      {"txtOffsetWertDrehzahl1", [&] { return SingleFieldText(mp.KnockCorr1); }},
      {"txtOffsetWertDrehzahl2", [&] { return SingleFieldText(mp.KnockCorr2); }},
      {"txtFensterbreiteRP", [&] { return IntegerText(mp.WindowWidthRef); }},
      {"txtFensterbreiteKP", [&] { return IntegerText(mp.WindowWidthKnock); }},
  };
  // Each pair is a statement of its own and its text is made inside it, so one unusable value
  // leaves only its own field unfilled.
  for (const auto& [name, value] : calculationFields) statement([&] { text(name, value()); });
  // 10-11: engine page and the reference cylinder.
  statement([&] { text("txtMotorBezeichnung", md.Designation); });
  statement([&] { text("txtZylinderAnzahl", IntegerText(md.CylinderCount)); });
  statement([&] { text(kAdditionalChannelsField, IntegerText(md.AdditionalChannels)); });
  statement([&] { text("txtAcquilonChNr", VariantText(mg.AQChannelCount)); });
  // The list is rebuilt with the numbers 1 to the cylinder count. The stored cylinder counts from
  // 1 and the list from 0, so with 4 cylinders a stored 3 selects index 2, 0 selects nothing, and
  // 5 gives index 4 and is refused. Clearing first lets Retry run it again without doubled
  // entries.
  statement([&] {
    QComboBox* reference = combo("cboRefernzzylinder");
    reference->clear();
    for (int i = 1; i <= md.CylinderCount; ++i) reference->addItem(QString::fromStdString(CountingText(i)));
    Select(reference, ListIndexOf(md.ReferenceCylinder) - 1);
  });
  statement([&] { s.EditLossAngle = md.LossAngle.ToFloat(); });
  // 12-13.
  statement([&] { text("txtProzentEU", BurnPointText(mp.BurnPointPercent)); });
  statement([&] { text("txtAussetzerSchwelle", MisfireText(mp.MisfireThreshold)); });
  statement([&] { Select(combo("TQ_Unit"), ListIndexOf(mp.TorqueUnit)); });
  statement([&] { Select(combo("TI_Unit"), ListIndexOf(mp.TIUnit)); });
  statement([&] { pageArea_->LoadTriggerPulses(mp.TriggerPulses.NumberOr(0) == 0); });
  // 14-17: working copies and clearance volumes.
  statement([&] {
    ClearRecordset(channels);
    ClearRecordset(*t.rsGeometry);
    ClearRecordset(*t.rsAcqChannels);
  });
  statement([&] {
    // One element more than there are cylinders, and at least one for a zero or negative count: 4
    // cylinders give 5 elements, all 0.
    s.GeoClearance.assign(static_cast<size_t>(std::max<int>(md.CylinderCount, 0)) + 1, 0.0f);
    s.GeoWork = mg;
  });
  for (int i = 1; i <= md.CylinderCount; ++i) {
    // A cylinder whose clearance cannot be computed, for example with a compression ratio of 1,
    // keeps the 0 assigned above once the failure is ignored; the others are still computed.
    statement([&, i] {
      const MotorGeometryRecord& g = s.GeoWork;
      s.GeoClearance[static_cast<size_t>(i - 1)] =
          CylinderClearance(g.Bore[i - 1], g.Stroke[i - 1], g.CompressionRatio[i - 1]);
    });
  }
  statement([&] { s.AcqWork = AcquisitionChannels(); });
  // The tables may already be empty at this point, so leaving here can give a dialog without rows.
  if (statement.Left()) return false;
  // 18: channel and geometry rows.
  if (md.CylinderCount < 1) {
    // Only the field shows 1 cylinder, to go with the one default row in each table; the record
    // keeps its count.
    statement([&] { text("txtZylinderAnzahl", "1"); });
    AddRow(channels, DefaultChannelRow(), statement);
    AddRow(*t.rsGeometry, DefaultGeometryRow(), statement);
  } else {
    const int channelRows = md.CylinderCount + md.AdditionalChannels;
    for (int r = 1; r <= channelRows && !statement.Left(); ++r) AddRow(channels, ChannelRow(r, md.CylinderCount), statement);
    // An engine type that is not a number counts as 0 here, so the clearance column stays off.
    const double engineType = md.EngineType.NumberOr(0);
    const int geometryRows = GeometryRowCount(static_cast<int32_t>(engineType), md.CylinderCount);
    const bool clearance = engineType > 1 && Settings().ShowZEL;
    for (int r = 1; r <= geometryRows && !statement.Left(); ++r) {
      AddRow(*t.rsGeometry, GeometryRow(r, geometryRows, clearance), statement);
    }
  }
  // 19: acquisition-channel rows (from element 1), then the injection rows (from element 0).
  int acqRows = 0;
  // If the count cannot be converted and the failure is ignored, acqRows stays 0 and no
  // acquisition rows are added.
  statement([&] { acqRows = static_cast<int>(std::llround(mg.AQChannelCount.ToDouble())); });
  for (int r = 1; r <= acqRows && !statement.Left(); ++r) {
    const AcquisitionChannelsRecord& a = s.AcqWork;
    // Row r reads element r, without the shift by one used for the other tables. The values come
    // from the working copy taken above, not from the acquisition software's record.
    AddRow(*t.rsAcqChannels,
           {{"61064", [&a, r] { return Q(a.ChannelName[r]); }},
            {"61066", [&a, r] { return Q(static_cast<int>(a.ChannelType[r])); }}},
           statement);
  }
  statement([&] { ClearRecordset(*t.rsSOI); });
  // There is one injection row for each additional channel, so a set without additional channels
  // leaves this table empty.
  for (int r = 1; r <= md.AdditionalChannels && !statement.Left(); ++r) {
    const int i = r - 1;
    AddRow(*t.rsSOI,
           {{"60015", [&bp, i] { return Q(bp.SoiChannel[i]); }},
            {"60016", [&bp, i] { return Q(bp.SoiUse[i]); }},
            {"60017", [&bp, i] { return Q(bp.SoiLimit[i]); }}},
           statement);
  }
  // 21.
  statement([&] { UpdateSOIRows(); });
  // 22: heat release, medium, limits and the zero-point correction.
  statement([&] { text("txtHR_FilterOrder", IntegerText(bp.HRFilterOrder)); });
  // The order of the two text ids gives the stored number its meaning: MediumType 0 is text 61076
  // and 1 is text 61077. Any other value except -1 is refused.
  statement([&] {
    QComboBox* medium = combo("cmbMediumType");
    medium->clear();
    for (int32_t id : {61076, 61077}) medium->addItem(QString::fromStdString(GetText(id)));
    Select(medium, bp.MediumType);
  });
  statement([&] { text("txtKHMAXLimit", SingleFieldText(bp.KhmaxLimit)); });
  statement([&] { text("txtEXAveLimit", SingleFieldText(bp.ExaveLimit)); });
  // The entries of this list are not added during loading. It must have them already, or every
  // stored type but -1 is refused.
  statement([&] { Select(combo("cmbZeroCorrType"), bp.ZeroCorrType); });
  statement([&] { text("txtZeroCorrFilter", IntegerText(bp.ZeroCorrFilter)); });
  statement([&] { text("txtZeroCorrPos", IntegerText(bp.ZeroCorrPos)); });
  statement([&] { text("txtZeroCorrValue", SingleFieldText(bp.ZeroCorrValue[0])); });
  statement([&] { text("txtPostTriggerOffset", VariantText(bp.PostTriggerOffset)); });
  statement([&] { text("txtManDriftPos", VariantText(bp.ManualDriftPos)); });
  // Also false when only the last statement was left. The controls filled up to then keep their
  // values, as nothing is rolled back.
  return !statement.Left();
}

}  // namespace ignova
