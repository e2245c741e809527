/*
 * Runs the parameter dialog's life from opening to closing. Opening goes through a chain of
 * guarded steps that disable the main window's controls, fill the dialog's controls and grids,
 * apply the enable rules and show the window. OK, Cancel and every other way of closing meet in
 * closeEvent, which picks what happens to the acquisition set-up from the recorded closing reason
 * and then gives the main window back. Flags in the shared dialog state say how far the opening
 * has come and whether a stored data file is being viewed, so the order of the steps matters.
 */
#include "paramdialog/ui/parameter_dialog.h"

#include "paramdialog/dialog_hooks.h"
#include "paramdialog/dialog_state.h"
#include "paramdialog/dialog_values.h"
#include "paramdialog/ui/dialog_entry.h"
#include "paramdialog/ui/dialog_tables.h"

#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/shell_hooks.h"
#include "shell/status_bar.h"
#include "shell/texts.h"
#include "shell/utilities.h"
#include "shell/ui/data_grid.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace ignova {
namespace {

constexpr char kInitSource[] = "frmParameter_Init";
constexpr char kSimulationFileSource[] = "frmParameter cmdSimulationsfile";
constexpr int kAcquilonPage = 4;
constexpr const char* kMainMenus[] = {"hm_Datei", "hm_Einstellungen", "hm_Programme", "hm_Extras", "Fenster"};

// Settings that shape the recorded data: locked while a stored data file is viewed.
constexpr const char* kAnalyzeLocked[] = {
    "txtFensterStart", "txtFensterende", "txtScopBuffer", "txtPreCycles", "txtTriggerOffset",
    "chkNullpunktkorrektur", "txtTKP1", "txtTKP2", "chkSimulation", "txtSimulationsFile",
    "cmdSimulationsFile", "chkOverWriteMotorData", "chkOverWriteMessParameter", "SensorType", "txtCDMCount",
    "Resolution", "CboMotortyp", "txtZylinderAnzahl", kAdditionalChannelsField, "cboRefernzzylinder",
    "chkTrgPulsType0", "chkTrgPulsType1", "cmbZeroCorrType", "cmbZeroCorrChannel", "txtZeroCorrPos",
    "txtZeroCorrFilter", "txtZeroCorrValue", "txtManDriftPos", "lblManDriftPos", "chkCDMBothEdges",
    "TachyxCombo", "cmdAddSensor", "cmdRemoveSensor", "cmbSensor0", "cmbSensor1", "cmbSensor2", "cmbSensor3",
    "cmbSensor4", "cmbSensor5", "cmbSensor6", "cmbSensor7"};

// Channel table columns the user may not change while a data file is viewed: "Ch." and "Unit".
constexpr int kChannelColumnChannel = 1;
constexpr int kChannelColumnUnit = 4;

// The QPointer becomes null by itself once the dialog is destroyed, so the delete-on-close window
// leaves no dangling pointer here.
QPointer<ParameterDialog>& Instance() {
  static QPointer<ParameterDialog> dialog;
  return dialog;
}

void SetBusy(bool busy) { UI().SetBusyPointer(busy); }

// Reads the widget's own disable flag. isEnabled() would also be false when only a parent is
// disabled, and writing that back through setEnabled would leave the widget disabled after the
// parent comes back.
bool OwnEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// Brings the main window to the front, in the state it has.
void ShowMainWindowInFront() {
  if (MainWindow* main = TheMainWindow()) {
    main->raise();
    main->activateWindow();
  }
}

}  // namespace

ParameterDialog::ParameterDialog(QWidget* parent) : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  pageArea_ = std::make_unique<PageSensorArea>(*this);
  BuildWindow();
  // Made after BuildWindow because it watches the widgets built there.
  entry_ = std::make_unique<DialogEntry>(*this);
}

// Destroyed without being closed only when the main window goes at program end: nothing to give back.
ParameterDialog::~ParameterDialog() = default;

void ParameterDialog::Init(int16_t page, bool cancelAllowed) {
  ParamDialogState& s = ParamDialog();
  ParamDialogTables& t = ParamTables();
  bool leave = false;
  // Each step runs under its own guard. When one ends in Leave, every later step is skipped and
  // the block at the end closes the dialog; any other result lets the next step run, even if this
  // one did not finish.
  const auto step = [&](const std::function<void()>& body) {
    if (leave) return;
    if (GuardedStep(kInitSource, body, [] { SetBusy(false); }) == StepResult::Leave) leave = true;
  };

  step([] { SetBusy(true); });
  step([&] {
    // Stays false until the controls are filled and locked; the second-last step sets it.
    s.InitComplete = false;
    s.CancelAllowed = cancelAllowed;
    s.OpenedCdmPerCycle = MessParameter().CdmPerCycle;
    s.OpenedResolutionIndex = MessParameter().ResolutionIndex;
    s.CdmCountDivisor = 1;
  });
  // With a fifth page the acquisition software's channel list is reached only from its own menu entry.
  // Only its tab is greyed: QTabWidget::setTabEnabled would disable the page itself as well, and the
  // page opened from that menu entry is there to be edited.
  step([&] {
    QStringList captions;
    for (int i = 0; i < tabs_->count(); ++i) captions << tabs_->tabText(i);
    if (tabs_->count() > kAcquilonPage && captions.join('|').toUpper().contains(QStringLiteral("ACQUILON"))) {
      tabs_->tabBar()->setTabEnabled(kAcquilonPage, false);
    }
  });
  step([&] { CentreOverMainWindow(); });
  step([&] { LockMainWindow(true); });
  step([&] {
    s.ChannelSetupChanged = false;
    s.UpdatingRows = false;
    s.PendingField = kParameterDialogName;
    s.SavedFieldText = "1";
    // Fixed here for the whole opening: the board hand-over and the locks below both read it.
    s.AnalyzeMode = ReturnEnabled();
  });
  step([&] { HandOverBoardType(); });
  step([] { ParamDialogHook().hideAllLayouts(); });
  step([&] { s.DialogReady = false; });
  step([&] {
    for (const char* name : {"chkEnergieumsatzpunkte", "frmParameterThermodynamik", "FrmParameterKE",
                             "ChkKlopferkennung", "ChkMaximalerAnstieg", "chkCalcxMEPs"}) {
      if (auto* w = Control<QWidget>(name)) w->setEnabled(true);
    }
    SoiGrid()->setEnabled(true);
  });
  step([&] { pageArea_->FillLists(); });
  step([&] { Control<QCheckBox>("chkSimulation")->setEnabled(true); });
  step([&] { FillFixedLists(); });
  step([&] { tabs_->setCurrentIndex(page); });
  // Has to come before the loading, which dereferences rsChannels. The dereference sits inside the
  // next step's body, so it happens only when that step runs.
  step([] { DefineDialogTables(); });
  // The loading reports its own failures; leaving it early still opens the dialog with what it filled.
  step([&] { LoadParameterToControls(*t.rsChannels); });
  step([&] { UpdateReferenceCylinderList(); });
  step([&] {
    const bool pumpWithClearance = MotorData().EngineType.NumberOr(0) > 1 && Settings().ShowZEL;
    SetUpDialogGrids(*ChannelGrid(), *GeometryGrid(), *AcqGrid(), *SoiGrid(), pumpWithClearance);
    s.DialogReady = true;
  });
  step([&] { SensorArea().SensorType_Click(); });
  step([&] { UpdateZeroCorrControls(false); });
  step([&] {
    auto* channel = Control<QComboBox>("cmbZeroCorrChannel");
    const int wanted = BerechnungsParameter().ZeroCorrChannel;
    // Falls back to the last entry when the stored channel is beyond the list. With 3 entries, a
    // stored 5 gives 3 < 6 and selects index 2, while a stored 2 is kept. An empty list gives -1,
    // which is no selection.
    channel->setCurrentIndex(channel->count() < wanted + 1 ? channel->count() - 1 : wanted);
  });
  step([&] { EnableControls(); });
  step([&] {
    Control<QPushButton>("cmdCancel")->setEnabled(s.CancelAllowed);
    // Must follow EnableControls: the locks combine with the enabled state found at that moment,
    // so enabling controls afterwards would undo them.
    ApplyAnalyzeLocks();
  });
  step([&] {
    s.InitComplete = true;
    UpdateMaxCycles();
  });
  step([&] {
    show();
    raise();
    activateWindow();
    SetBusy(false);
  });
  if (leave) {
    SetBusy(false);
    // Goes through the normal closing path, so the toolbar, the menus and the hidden layouts come
    // back even if the dialog was never shown.
    CloseAs(Closing::Other);
  }
}

void ParameterDialog::CentreOverMainWindow() {
  MainWindow* main = TheMainWindow();
  if (main == nullptr) return;
  // Settles the final size first, since the centring below works with width() and height().
  adjustSize();
  const QWidget* area = main->MdiArea() != nullptr ? static_cast<QWidget*>(main->MdiArea()) : main;
  const QPoint origin = area->mapToGlobal(QPoint(0, 0));
  // Never negative, so a dialog larger than the area starts at its top left corner. An area 1000
  // high with a dialog 600 high gives 200; an area 500 high gives 0 instead of -50.
  const int top = std::max(0, (area->height() - height()) / 2);
  const int left = std::max(0, (area->width() - width()) / 2);
  move(origin.x() + left, origin.y() + top);
}

// Sets one fixed state and remembers none: unlocking enables the toolbar and all the listed menus,
// whatever they were before.
void ParameterDialog::LockMainWindow(bool locked) {
  Controls().SetToolbarEnabled(!locked);
  for (const char* menu : kMainMenus) Controls().SetMenuEnabled(menu, !locked);
}

// The acquisition software follows our A/D card type, unless it claims that type itself, runs the demo
// board, or a stored data file is viewed. Cancel does not switch it back.
void ParameterDialog::HandOverBoardType() {
  ParamDialogHooks& h = ParamDialogHook();
  if (!h.aqLinkActive() || ParamDialog().AnalyzeMode) return;
  if (!h.aqDaqTypeCheckOk(false)) return;
  const std::string& adType = Settings().ADType;
  if (adType == "DEMO") return;
  h.aqReset();
  h.aqChangeADType(BoardTypeCode(adType), ShellHook().hardwareChannels(), true);
}

void ParameterDialog::FillFixedLists() {
  auto* engine = Control<QComboBox>("CboMotortyp");
  engine->clear();
  for (int32_t id : {40258, 40259, 40260}) engine->addItem(QString::fromStdString(GetText(id)));
  auto* zero = Control<QComboBox>("cmbZeroCorrType");
  zero->clear();
  for (int32_t id : {61083, 61084, 61085}) zero->addItem(QString::fromStdString(GetText(id)));
}

void ParameterDialog::ApplyAnalyzeLocks() {
  const bool analyze = ParamDialog().AnalyzeMode;
  for (const char* name : kAnalyzeLocked) {
    // Only ever takes away: a control that EnableControls left disabled stays so, and outside
    // analysis nothing changes.
    if (auto* w = Control<QWidget>(name)) w->setEnabled(OwnEnabled(w) && !analyze);
    if (std::string_view(name) == "cboRefernzzylinder") {
      // Done once per pass, when the loop reaches this name. The grid is locked only if a data
      // file is viewed and there are no additional channels: a field showing 0 locks it, 2 leaves
      // it as it was.
      SoiGrid()->setEnabled(OwnEnabled(SoiGrid()) &&
                            !(ParseNumber(Control<QLineEdit>(kAdditionalChannelsField)->text().toStdString()) < 1 &&
                              analyze));
      DataGrid& channels = *ChannelGrid();
      // The unit column is the higher of the two indexes, so this one test covers both accesses.
      if (channels.ColumnCount() > kChannelColumnUnit) {
        channels.Column(kChannelColumnChannel).locked = analyze;
        channels.Column(kChannelColumnUnit).locked = analyze;
        channels.Refresh();
      }
    }
  }
  const bool korvinCdm = Settings().ADType == "KORVIN" && Control<QComboBox>("SensorType")->currentIndex() == 0 &&
                         !Program().TachyxActive;
  Control<QWidget>("chkCDMBothEdges")->setVisible(korvinCdm || analyze);
  for (const char* name : {"txtPostTriggerOffset", "lblPostTriggerOffset", "lblPostTriggerOffsetUnit"}) {
    Control<QWidget>(name)->setVisible(analyze);
  }
}

void ParameterDialog::cmdOK_Click() {
  SetBusy(true);
  // When the check fails the dialog stays open and nothing below has run, so the user can correct
  // the entry.
  if (!CheckAndStoreParameter()) {
    SetBusy(false);
    return;
  }
  ParamDialogHooks& h = ParamDialogHook();
  const bool analyze = ParamDialog().AnalyzeMode;
  // While a stored data file is viewed, the autosave and the window range are left alone.
  if (!analyze) {
    h.saveAutosave();
    h.updateWindowRange();
  }
  h.posVolBerechnung();
  if (h.aqLinkActive())
    h.aqSaveSetup("");
  else
    h.rackSaveSetup();
  // The Ok reason keeps closeEvent from handling the set-up a second time. Closing also schedules
  // this object's deletion, so the code below uses the hooks and program-wide objects but no
  // member of the dialog.
  CloseAs(Closing::Ok);
  LetMessagesRun();
  h.initTableWindows();
  Program().CurrentDataName.clear();
  if (Program().TachyxActive) MainCommands().setTxStatusbar();
  SetBusy(false);
  ShowMainWindowInFront();
}

void ParameterDialog::cmdCancel_Click() {
  if (!ParamDialog().CancelAllowed) return;
  SetBusy(true);
  ParamDialogHooks& h = ParamDialogHook();
  // The set-up is taken back only if the channel set-up was changed in this session and no data
  // file is viewed.
  if (!ParamDialog().AnalyzeMode && ParamDialog().ChannelSetupChanged) {
    if (h.aqLinkActive())
      MsgBox("LoadSetup in Acquilon will come");
    else
      h.rackReloadSetup();
  }
  CloseAs(Closing::Cancel);
  SetBusy(false);
  ShowMainWindowInFront();
}

void ParameterDialog::GetTDC_Click() { MsgBox("Please run TDC detection from Menu(Programs)"); }

void ParameterDialog::cmdSimulationsFile_Click() {
  FileDialogRequest request;
  request.folder = Settings().DataPath;
  request.filter = GetText(12) + "|*.cas;*.msb";
  std::optional<std::filesystem::path> chosen;
  if (GuardedStep(kSimulationFileSource, [&] { chosen = UI().ChooseFile(request); }) != StepResult::Done) return;
  // A cancelled file choice leaves the field's text as it was.
  if (!chosen) return;
  GuardedStep(kSimulationFileSource, [&] {
    Control<QLineEdit>("txtSimulationsFile")->setText(QString::fromStdString(chosen->string()));
  });
}

void ParameterDialog::Form_DblClick() { ToggleAdvancedChannelColumns(*ChannelGrid()); }

void ParameterDialog::mouseDoubleClickEvent(QMouseEvent* event) {
  Form_DblClick();
  QDialog::mouseDoubleClickEvent(event);
}

// Enter and Esc belong to the entry fields' pending edits: they neither press OK nor close the dialog.
void ParameterDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// Empty so that Qt's own ways of rejecting a dialog cannot end it past closeEvent, where the main
// window is released.
void ParameterDialog::reject() {}

void ParameterDialog::CloseAs(Closing how) {
  // Set before close(), because closeEvent runs inside that call and reads it.
  closing_ = how;
  close();
}

// Closing by other means than OK and Cancel keeps the acquisition set-up as it stands: the acquisition
// software saves it, the rack control goes back to its file. The closing is never refused.
void ParameterDialog::closeEvent(QCloseEvent* event) {
  // Other is the initial value, so the close box and a replacement by ShowParameterDialog both
  // land here without setting anything.
  if (closing_ == Closing::Other) {
    ParamDialogHooks& h = ParamDialogHook();
    if (h.aqLinkActive())
      h.aqSaveSetup("");
    else
      h.rackReloadSetup();
  }
  Unload();
  event->accept();
  if (closing_ == Closing::Other) ShowMainWindowInFront();
}

void ParameterDialog::Unload() {
  // The object outlives its closing until the event loop deletes it; the flag keeps a further
  // close event from releasing the main window again.
  if (unloaded_) return;
  unloaded_ = true;
  ParamDialog().DialogReady = false;
  LockMainWindow(false);
  ParamDialogHook().showAllLayouts();
  UpdateStatusBar();
}

void ShowParameterDialog(int16_t page, bool cancelAllowed) {
  // The old dialog's closeEvent finishes within this call, so its unlocking comes before the new
  // dialog's locking and cannot undo it.
  if (Instance()) Instance()->close();
  QWidget* parent = TheMainWindow();
  auto* dialog = new ParameterDialog(parent);
  // Stored before Init, so code called during the opening already finds the dialog through
  // OpenParameterDialog.
  Instance() = dialog;
  dialog->Init(page, cancelAllowed);
}

// A closed dialog can still be returned until its deferred deletion has run.
ParameterDialog* OpenParameterDialog() { return Instance().data(); }

// Compares the exact text and does not look at whether a data file is being viewed.
// "txtTriggerOffset" gives true, "txtPostTriggerOffset" false.
bool AnalyzeLocked(std::string_view controlName) {
  return std::find(std::begin(kAnalyzeLocked), std::end(kAnalyzeLocked), controlName) != std::end(kAnalyzeLocked);
}

}  // namespace ignova
