// Steps that the opening sequence, the row builders and the option handlers call: the reference-cylinder
// and injection lists that follow the channel table, the zero-correction controls, the controls that
// options, hardware, engine type and sensor enable and show, and the storable-cycles label. OK's
// check-and-store is in dialog_ok.cpp.
#include "paramdialog/dialog_hooks.h"
#include "paramdialog/dialog_state.h"
#include "paramdialog/option_rules.h"
#include "paramdialog/side_tables.h"
#include "paramdialog/ui/dialog_table_rows.h"
#include "paramdialog/ui/dialog_tables.h"
#include "paramdialog/ui/parameter_dialog.h"

#include "shell/log.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/utilities.h"
#include "shell/ui/data_grid.h"

#include <QComboBox>
#include <QLabel>

#include <initializer_list>

namespace ignova {
namespace {

using Names = std::initializer_list<const char*>;

const Names kSimulationControls = {"cmdSimulationsFile", "txtSimulationsFile", "chkOverWriteMessParameter",
                                   "chkOverWriteMotorData"};
const Names kHeatReleaseControls = {
    "txtTHXStart", "txtTHXEnde", "txtTHXStartLabel", "txtTHXEndeLabel", "txtTHXEndeLabelEinheit",
    "txtTHXStartLabelEinheit", "txtTQ_Unit", "txtTI_Unit", "TQ_Unit", "TI_Unit", "lblProzEU", "txtProzentEU",
    "lblEUunit", "txtEXAveLimit", "lblEXAveLimit", "lblEXAveLimit_Unit", "lblHR_Filter", "txtHR_FilterOrder",
    "txtHR_FilterOrderUnit"};
const Names kMisfireControls = {"Label7", "Label8", "txtAussetzerSchwelle"};
const Names kKnockControls = {
    "txtKEFOTP", "lblKEFOTP", "lblKEFOTPEinheit", "txtKEFOHP", "lblKEFOHP", "txtSchwelleGrundrauschen",
    "txtSchwelleGrundrauschenLabel", "txtSchwelleGrundrauschenLabelEinheit", "txtFensterbreiteRP",
    "txtFensterbreiteRPLabel", "txtFensterbreiteRPLabelEinheit", "txtFensterbreiteKP", "txtFensterbreiteKPLabel",
    "txtFensterbreiteKPLabelEinheit", "txtSchwelleKE", "lblSchwelle", "lblSchwelleEinheit", "lblFensterBezug",
    "lblKEDrehzahl", "lblKEKorr", "txtOffsetDrehzahl1", "txtOffsetDrehzahl1Einheit", "txtOffsetDrehzahl2",
    "txtOffsetDrehzahl2Einheit", "txtOffsetWertDrehzahl1", "txtOffsetWertDrehzahl1Einheit",
    "txtOffsetWertDrehzahl2", "txtOffsetWertDrehzahl2Einheit", "txtKHMAXLimit", "lblKHMax", "lblKHMax_Unit"};
const Names kZeroCorrectionControls = {
    "lblBZP1", "lblBZP2", "txtTKP1", "txtTKP2", "lblTEinheit1", "lblTEinheit2", "cmbZeroCorrType",
    "lblZeroCorrType", "lblZeroCorrChannel", "cmbZeroCorrChannel", "txtZeroCorrValue", "lblZeroCorrValueUnit",
    "lblZeroCorrPos", "txtZeroCorrPos", "lblZeroCorrPosUnit", "lblZeroCorrAve", "txtZeroCorrFilter",
    "txtManDriftPos", "lblManDriftPos"};

// Controls shown for one zero-correction type.
const Names kKnownFrame = {"frmZeroCorrKnown"};
const Names kMeasuredFrame = {"frmZeroCorrMeas"};
const Names kCorrectionChannel = {"lblZeroCorrChannel", "cmbZeroCorrChannel"};
const Names kCorrectionPosition = {"lblManDriftPos", "txtManDriftPos", "lblManDriftPosUnit"};
const Names kReferencePoints = {"lblBZP1", "txtTKP1", "lblBZP2", "txtTKP2", "lblTEinheit2"};

// Column of the geometry grid that only a pump shows.
constexpr int kRodDiameterColumn = 6;

void ShowControls(ParameterDialog& d, const Names& names, bool visible) {
  for (const char* name : names) {
    if (auto* w = d.Control<QWidget>(name)) w->setVisible(visible);
  }
}

}  // namespace

// Fills the reference-cylinder list with 1 to the cylinder count and keeps the selected entry while it
// still exists.
void ParameterDialog::UpdateReferenceCylinderList() {
  auto* list = Control<QComboBox>("cboRefernzzylinder");
  const int cylinders = static_cast<int>(ParseNumber(FieldText("txtZylinderAnzahl")));
  const int previous = list->currentIndex();
  list->clear();
  for (const std::string& entry : ReferenceCylinderEntries(cylinders)) list->addItem(QString::fromStdString(entry));
  list->setCurrentIndex(ReferenceCylinderSelection(previous, cylinders));
}

// One injection row per additional channel, kept by position, each on its channel's input channel.
void ParameterDialog::UpdateSOIRows() {
  const RowBuilding building;
  RunDialogProcedure("UpdateSOIRows", [&] {
    ParamDialogTables& t = ParamTables();
    std::vector<InjectionRow> rows = ReadInjectionRows(*t.rsSOI);
    UpdateInjectionRows(rows, ReadChannelRows(*t.rsChannels), FieldCounts());
    WriteInjectionRows(*t.rsSOI, rows);
    SoiGrid()->Refresh();
  });
}

// Shows the controls of the chosen zero-correction type; "measured" lists the additional channels, and
// without any tells the user (unless quiet) and goes back to "thermodynamic zero".
void ParameterDialog::UpdateZeroCorrControls(bool quiet) {
  auto* type = Control<QComboBox>("cmbZeroCorrType");
  auto* channel = Control<QComboBox>("cmbZeroCorrChannel");
  const int chosen = type->currentIndex();
  if (chosen < 0 || chosen > static_cast<int>(ZeroCorrType::Measured)) return;
  const ChannelCounts counts = FieldCounts();
  if (chosen == static_cast<int>(ZeroCorrType::Measured)) {
    if (LeadingValue(FieldText(kAdditionalChannelsField)) < 1) {
      if (!quiet) MsgBox(NoAdditionalChannelMessage());
      // Its change handling shows the controls of the type selected now.
      type->setCurrentIndex(static_cast<int>(ZeroCorrType::ThermodynamicZero));
      channel->clear();
      channel->addItem(QString::fromStdString(GetText(61039)));
      channel->setCurrentIndex(0);
      return;
    }
    const std::vector<ChannelTableRow> rows = ReadChannelRows(*ParamTables().rsChannels);
    const std::string previous = channel->currentIndex() >= 0 ? channel->currentText().toStdString() : "";
    const std::vector<std::string> entries = ZeroCorrChannelEntries(rows, counts);
    channel->clear();
    for (const std::string& entry : entries) channel->addItem(QString::fromStdString(entry));
    const int selected = ZeroCorrChannelSelection(entries, previous);
    channel->setCurrentIndex(selected);
    // The channel table stands on the chosen channel's row, or on the last channel row when the chosen
    // one was not in the list.
    const bool found = LeadingValue(entries[static_cast<size_t>(selected)]) == LeadingValue(previous);
    const int row = found ? counts.cylinders + selected : counts.Total() - 1;
    if (row >= 0 && row < ParamTables().rsChannels->RecordCount()) {
      ChannelGrid()->setCurrentIndex(ChannelGrid()->model()->index(row, 0));
    }
  }
  const ZeroCorrVisibility v = ZeroCorrVisibilityFor(static_cast<ZeroCorrType>(chosen));
  const auto show = [this](const Names& names, bool visible) { ShowControls(*this, names, visible); };
  show(kKnownFrame, v.knownFrame);
  show(kMeasuredFrame, v.measuredFrame);
  show(kCorrectionChannel, v.channelList);
  show(kCorrectionPosition, v.correctionPos);
  show(kReferencePoints, v.referencePoints);
}

// Enables and shows the controls that depend on options, hardware, engine type and sensor. A setting that
// analyze mode locks stays locked whatever its option says.
void ParameterDialog::EnableControls() {
  const ParamDialogState& s = ParamDialog();
  if (!s.DialogReady) return;
  ControlInputs in;
  in.simulation = Ticked("chkSimulation");
  in.heatRelease = Ticked("chkEnergieumsatzpunkte");
  in.meanPressures = Ticked("chkCalcxMEPs");
  in.knock = Ticked("ChkKlopferkennung");
  in.zeroCorrection = Ticked("chkNullpunktkorrektur");
  in.engineType = ListIndex("CboMotortyp");
  in.sensorType = ListIndex("SensorType");
  in.clockModuleActive = Program().TachyxActive;
  in.analyzeMode = s.AnalyzeMode;
  in.mediumType = ListIndex("cmbMediumType");
  in.adType = Settings().ADType;
  in.clockModuleSensor = ListIndex("TachyxCombo");
  const ControlStates st = DeriveControlStates(in);

  const auto enable = [this, &s](const Names& names, bool enabled) {
    for (const char* name : names) {
      if (auto* w = Control<QWidget>(name)) w->setEnabled(enabled && !(s.AnalyzeMode && AnalyzeLocked(name)));
    }
  };
  const auto show = [this](const Names& names, bool visible) { ShowControls(*this, names, visible); };
  enable(kSimulationControls, st.simulationControls);
  enable(kHeatReleaseControls, st.heatReleaseControls);
  enable(kMisfireControls, st.misfireControls);
  if (GeometryGrid()->ColumnCount() > kRodDiameterColumn) {
    GeometryGrid()->SetColumnVisible(kRodDiameterColumn, st.rodDiameterColumn);
  }
  enable(kKnockControls, st.knockControls);
  enable(kZeroCorrectionControls, st.zeroCorrectionControls);
  enable({"FrmParameterKE"}, st.knockControls);
  enable({"frmParameterThermodynamik"}, st.heatReleaseControls);
  show({"chkTrgPulsType0", "chkTrgPulsType1"}, st.triggerPulseOptions);
  show({"GetTDC"}, st.tdcButton);
  enable({"GetTDC"}, st.tdcButton);
  if (st.suggestion) {
    if (auto* label = Control<QLabel>("lblSuggestion")) label->setText(QString::fromStdString(WindowLineBreaks(*st.suggestion)));
  }
  show({"chkCDMBothEdges"}, st.bothEdgesOption);
  show({"TachyxCombo"}, st.clockModuleSensors);
  // The module frame sits in the sensor area's layout, which places it beside the sensor type.
  show({"frmCDM", "cmdAddSensor", "cmdRemoveSensor"}, st.clockModuleSensors);
  enable({"cmdRemoveSensor"}, st.removeSensorEnabled);
}

// Shows how many cycles fit into memory with the values the dialog holds now. A failing estimate leaves
// the label as it was and goes to the program log.
void ParameterDialog::UpdateMaxCycles() {
  if (!ParamDialog().InitComplete) return;
  MaxCyclesFields f;
  f.cylinders = FieldText("txtZylinderAnzahl");
  f.additional = FieldText(kAdditionalChannelsField);
  auto* resolution = Control<QComboBox>("Resolution");
  f.resolution = resolution != nullptr && resolution->currentIndex() >= 0 ? resolution->currentText().toStdString() : "";
  f.windowStart = FieldText("txtFensterStart");
  f.windowEnd = FieldText("txtFensterende");
  f.sensorType = ListIndex("SensorType");
  f.engineType = ListIndex("CboMotortyp");
  f.knock = Ticked("ChkKlopferkennung");
  f.derivative = Ticked("chkDiff");
  f.maxRise = Ticked("ChkMaximalerAnstieg");
  f.heatRelease = Ticked("chkEnergieumsatzpunkte");
  const MemoryEstimate estimate =
      ParamDialogHook().estimateMemory(MaxCyclesInput(f, ReadChannelRows(*ParamTables().rsChannels)));
  if (!estimate.ok) {
    WriteLog(estimate.error, "frmParameter UpdateMaxCycles", 0);
    return;
  }
  if (auto* label = Control<QLabel>("lblMaxCycles")) label->setText(QString::number(estimate.cycles));
}

}  // namespace ignova
