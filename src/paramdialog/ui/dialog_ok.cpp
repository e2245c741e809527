// OK's check and store: the dialog's controls and tables copied into a snapshot, the clock-sensor fields
// from the measurement page's sensor area, checked and stored by the logic in check_and_store.h (the
// sensor area's option rows into the store's copy of the chosen sensor); a refusal shows its page, the
// repaired scale factors go back into the channel table.
#include "paramdialog/check_and_store.h"
#include "paramdialog/clock_sensor_area.h"
#include "paramdialog/dialog_state.h"
#include "paramdialog/ui/dialog_tables.h"
#include "paramdialog/ui/parameter_dialog.h"
#include "shell/ui/memory_recordset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace ignova {

namespace {

// Reads controls by object name and turns each into a plain value. A control that doesn't exist
// gives a neutral value instead of an error, so a snapshot can be taken whichever controls the
// dialog has.
class SnapshotReader {
 public:
  explicit SnapshotReader(const ParameterDialog& d) : d_(d) {}
  std::string Text(const char* name) const {
    const QLineEdit* e = d_.Control<QLineEdit>(name);
    return e ? e->text().toStdString() : std::string();
  }
  // -1 stands both for a missing list and for a list with nothing chosen; the caller can't tell
  // them apart.
  int Index(const char* name) const {
    const QComboBox* c = d_.Control<QComboBox>(name);
    return c ? c->currentIndex() : -1;
  }
  // The index is tested first so that a list without a chosen entry gives an empty text, even if
  // it is editable and has something typed in it.
  std::string ComboText(const char* name) const {
    const QComboBox* c = d_.Control<QComboBox>(name);
    return c && c->currentIndex() >= 0 ? c->currentText().toStdString() : std::string();
  }
  // The number is Qt's check state: 0 for unticked, 1 for partly ticked, 2 for ticked. A missing
  // box reads as 0, like an unticked one.
  int Value(const char* name) const {
    const QCheckBox* c = d_.Control<QCheckBox>(name);
    return c ? static_cast<int>(c->checkState()) : 0;
  }

 private:
  const ParameterDialog& d_;
};

// An empty cell or one that holds no number reads as 0, so later code can't tell it from an
// entered 0.
double Cell(const MemoryRecordset& rs, int row, const char* field) { return rs.Value(row, field).toDouble(); }
std::string CellText(const MemoryRecordset& rs, int row, const char* field) {
  return rs.Value(row, field).toString().toStdString();
}

// Appends one entry per table row, in row order, so entry i of a list belongs to row i of its
// table as long as the snapshot came in empty. A table that doesn't exist leaves its list empty.
void ReadTables(ParamDialogSnapshot& s) {
  ParamDialogTables& t = ParamTables();
  if (const MemoryRecordset* rs = t.rsChannels.get()) {
    for (int i = 0; i < rs->RecordCount(); ++i) {
      ChannelRow r;
      r.inputChannel = Variant(static_cast<int16_t>(rs->Value(i, "60002").toInt()));
      r.ignitionOffset = Cell(*rs, i, "60003");
      r.pistonOffset = Cell(*rs, i, "60004");
      r.unit = CellText(*rs, i, "60005");
      r.scaleOffset = Cell(*rs, i, "60006");
      r.scaleFactor = Cell(*rs, i, "60007");
      r.name = CellText(*rs, i, "60008");
      r.moduleGain = Cell(*rs, i, "60009");
      r.moduleType = Cell(*rs, i, "60010");
      // Read as 64 bits and then cut to 32, so a colour held as an unsigned number keeps its bits:
      // 4294967295 becomes -1.
      r.color = Variant(static_cast<int32_t>(rs->Value(i, "60011").toLongLong()));
      r.cardOffset = Cell(*rs, i, "60012");
      r.crankOffset = Cell(*rs, i, "60013");
      r.cylinderOfChannel = Cell(*rs, i, "60014");
      s.channels.push_back(r);
    }
  }
  if (const MemoryRecordset* rs = t.rsGeometry.get()) {
    for (int i = 0; i < rs->RecordCount(); ++i) {
      // The values are matched to the members by position alone. As they are all doubles, a
      // changed order would still compile and put them into the wrong members.
      s.geometry.push_back(GeometryRow{Cell(*rs, i, "10508"), Cell(*rs, i, "10502"), Cell(*rs, i, "10503"),
                                       Cell(*rs, i, "10504"), Cell(*rs, i, "10505"), Cell(*rs, i, "61041")});
    }
  }
  if (const MemoryRecordset* rs = t.rsAcqChannels.get()) {
    for (int i = 0; i < rs->RecordCount(); ++i) s.acqChannels.push_back({CellText(*rs, i, "61064"), Cell(*rs, i, "61066")});
  }
  if (const MemoryRecordset* rs = t.rsSOI.get()) {
    for (int i = 0; i < rs->RecordCount(); ++i) {
      s.soi.push_back({Cell(*rs, i, "60015"), Cell(*rs, i, "60016"), Cell(*rs, i, "60017")});
    }
  }
}

// Text boxes are copied as typed, without parsing or range checks; those are left to the check
// that gets the snapshot. The clock-sensor fields are added by the caller afterwards.
ParamDialogSnapshot ReadSnapshot(const ParameterDialog& d) {
  const SnapshotReader c(d);
  const ParamDialogState& st = ParamDialog();
  ParamDialogSnapshot s;
  // These three come from the dialog's state, not from its controls.
  s.analyzeMode = st.AnalyzeMode;
  s.openedCdmPerCycle = st.OpenedCdmPerCycle;
  s.openedResolutionIndex = st.OpenedResolutionIndex;
  // From here on a control name is a plain string looked up at run time. A name that no longer
  // matches still compiles and reads as empty, -1 or 0, so rename a control here too.
  s.engineType = c.Index("CboMotortyp");
  s.windowStart = c.Text("txtFensterStart");
  s.windowEnd = c.Text("txtFensterende");
  s.manDriftPos = c.Text("txtManDriftPos");
  s.scopeBuffer = c.Text("txtScopBuffer");
  s.preCycles = c.Text("txtPreCycles");
  s.triggerOffset = c.Text("txtTriggerOffset");
  s.postTriggerOffset = c.Text("txtPostTriggerOffset");
  s.simulation = c.Value("chkSimulation");
  s.simulationFile = c.Text("txtSimulationsFile");
  s.overwriteMessParameter = c.Value("chkOverWriteMessParameter");
  s.overwriteMotorData = c.Value("chkOverWriteMotorData");
  s.zeroPointCorrection = c.Value("chkNullpunktkorrektur");
  s.refPoint1 = c.Text("txtTKP1");
  s.refPoint2 = c.Text("txtTKP2");
  s.acqChannelCount = c.Text("txtAcquilonChNr");
  s.designation = c.Text("txtMotorBezeichnung");
  s.cylinderCount = c.Text("txtZylinderAnzahl");
  s.additionalChannels = c.Text(kAdditionalChannelsField);
  // Taken as the shown text, not as a list index like the other lists.
  s.referenceCylinder = c.ComboText("cboRefernzzylinder");
  s.heatRelease = c.Value("chkEnergieumsatzpunkte");
  s.knock = c.Value("ChkKlopferkennung");
  s.statistics = c.Value("chkStatistik");
  s.derivative = c.Value("chkDiff");
  s.xmep = c.Value("chkCalcxMEPs");
  s.maxPressureRise = c.Value("ChkMaximalerAnstieg");
  s.knockSpeed1 = c.Text("txtOffsetDrehzahl1");
  s.knockSpeed2 = c.Text("txtOffsetDrehzahl2");
  s.knockCorr1 = c.Text("txtOffsetWertDrehzahl1");
  s.knockCorr2 = c.Text("txtOffsetWertDrehzahl2");
  s.windowWidthRef = c.Text("txtFensterbreiteRP");
  s.windowWidthKnock = c.Text("txtFensterbreiteKP");
  s.burnPointPercent = c.Text("txtProzentEU");
  s.misfireThreshold = c.Text("txtAussetzerSchwelle");
  s.torqueUnit = c.Index("TQ_Unit");
  s.tiUnit = c.Index("TI_Unit");
  s.heatReleaseStart = c.Text("txtTHXStart");
  s.heatReleaseEnd = c.Text("txtTHXEnde");
  s.timeResolution = c.Text("txtTAufloesung");
  s.filterOrderLP = c.Text("txtKEFOTP");
  s.filterOrderHP = c.Text("txtKEFOHP");
  s.noiseThreshold = c.Text("txtSchwelleGrundrauschen");
  s.knockThreshold = c.Text("txtSchwelleKE");
  s.hrFilterOrder = c.Text("txtHR_FilterOrder");
  s.mediumType = c.Index("cmbMediumType");
  s.khmaxLimit = c.Text("txtKHMAXLimit");
  s.exaveLimit = c.Text("txtEXAveLimit");
  s.zeroCorrType = c.Index("cmbZeroCorrType");
  s.zeroCorrFilter = c.Text("txtZeroCorrFilter");
  s.zeroCorrPos = c.Text("txtZeroCorrPos");
  s.zeroCorrValue = c.Text("txtZeroCorrValue");
  s.zeroCorrChannel = c.Index("cmbZeroCorrChannel");
  ReadTables(s);
  return s;
}

}  // namespace

// Returns whether the values were stored. The steps after the check run on a refusal as well.
bool ParameterDialog::CheckAndStoreParameter() {
  ParamDialogSnapshot snapshot = ReadSnapshot(*this);
  const ClockSensorPage& page = pageArea_->TakenPage();
  // Must come after ReadSnapshot, which builds the snapshot, and before the check, which reads it.
  TakeClockSensorPage(page, snapshot);
  ClockSensorPageArea area(page);
  // The namespace is spelled out because the plain name would find this method, which hides the
  // free function.
  const OkResult r = ignova::CheckAndStoreParameter(snapshot, ProgramStoreEnvironment(), area, ProgramStoreRebuilds());
  if (MemoryRecordset* rs = ParamTables().rsChannels.get()) {
    // Runs after the check, so the snapshot was read with the original cells. Only factors reading
    // as 0 are replaced: 2.5, 0 and an empty cell become 2.5, 1 and 1. The double bound keeps the
    // index within both the list and the table.
    for (size_t i = 0; i < snapshot.channels.size() && static_cast<int>(i) < rs->RecordCount(); ++i) {
      if (rs->Value(static_cast<int>(i), "60007").toDouble() == 0) rs->SetValue(static_cast<int>(i), "60007", 1.0);
    }
  }
  ParamDialog().FieldDegreesPerCycle = r.fieldDegreesPerCycle;
  // A negative page means there is none to show, and the current tab stays.
  if (r.page >= 0 && Tabs()) Tabs()->setCurrentIndex(r.page);
  return r.stored;
}

}  // namespace ignova
