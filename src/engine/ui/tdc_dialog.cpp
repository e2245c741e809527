/*
 * Runs the TDC dialog: it collects the cylinder, loss angle and cycle count, starts a run through
 * StartScope and shows what that run reports through the TdcView methods. StartScope does not
 * return until the run is over, so button clicks arrive nested inside it. `run_` therefore tells
 * the handlers what they may do, and they end a run by setting `stopRequested_` rather than by
 * closing the dialog. A close asked for meanwhile is noted in `closeAfterRun_` and carried out by
 * the start method afterwards. Apply is the one path that writes the results into the parameter
 * records.
 */
#include "engine/ui/tdc_dialog.h"

#include "engine/engine_state.h"
#include "engine/messen.h"
#include "params/parameter_records.h"
#include "params/unsaved_data.h"
#include "shell/errors.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/settings_write_failures.h"
#include "shell/texts.h"
#include "shell/main_commands.h"
#include "shell/main_state_inputs.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/localize_form.h"
#include "shell/ui/main_window.h"
#include "shell/ui/typed_character.h"
#include "shell/utilities.h"

#include <qcustomplot.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ignova {
namespace {

constexpr char kCycleLimitKey[] = "TDC-Detection_CycleLimit";
constexpr int kMinCycles = 2;
constexpr int kMaxCycles = 200;
constexpr int kLargeStepSamples = 10;
const QColor kLightRed(255, 0, 0);     // basic colour 12
const QColor kBrightWhite(255, 255, 255);  // basic colour 15

// Set to null by Qt if the main window deletes the dialog as its child, so it cannot dangle.
QPointer<TdcDialog> g_dialog;

QString Text(int32_t id) { return QString::fromStdString(GetText(id)); }

// Captions such as `Start ...#50005` carry the number of their text after the `#`, the separator
// Load hands to LocalizeForm.
QLabel* NewLabel(const char* name, const char* caption, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setObjectName(name);
  return label;
}

QPushButton* NewButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  // In a QDialog a push button is an auto-default one, and Enter in a text box would press it.
  button->setAutoDefault(false);
  return button;
}

QLineEdit* NewBox(const char* name, const char* text, QWidget* parent) {
  auto* box = new QLineEdit(QString::fromUtf8(text), parent);
  box->setObjectName(name);
  return box;
}

void SetBackground(QLineEdit* box, const QColor& colour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, colour);
  box->setPalette(palette);
}

// A number the user typed, with "," or "."; nothing when it does not fit a 32-bit float.
std::optional<float> SingleFromText(const QString& text) {
  std::string s = text.toStdString();
  const double value = ParseNumber(s);
  // Written as a negated test so that NaN, for which the comparison is false, is refused along
  // with values that are too large.
  if (!(std::fabs(value) <= FLT_MAX)) return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace

TdcDialog::TdcDialog(QWidget* mainWindow) : QDialog(mainWindow) {
  setObjectName("frmOTBestimmung");
  // The controls must exist before the view is installed, since the TdcView methods use them
  // without a null test. Load comes last because it fills them.
  BuildControls();
  EngineState().TdcDialogOpen = true;
  InstallTdcView(this);
  Load(mainWindow);
}

TdcDialog::~TdcDialog() {
  // Covers destruction without Unload, for example by the parent window. After Unload nothing may
  // be reset here: a new dialog can already be open before the deferred deletion of this one, and
  // its flag would be cleared.
  if (!unloaded_) {
    if (InstalledTdcView() == this) InstallTdcView(nullptr);
    EngineState().TdcDialogOpen = false;
  }
}

void TdcDialog::BuildControls() {
  setWindowTitle("TDC-detection#60705");
  auto* outer = new QVBoxLayout(this);
  tabStrip_ = new QTabBar(this);
  tabStrip_->setObjectName("TabStrip1");
  tabStrip_->addTab("Cranking");
  tabStrip_->addTab("Strobe light");
  outer->addWidget(tabStrip_);

  auto* frame1 = new QGroupBox(this);
  frame1->setObjectName("Frame1");
  auto* grid = new QGridLayout(frame1);
  label3_ = NewLabel("Label3", "Reference cylinder#60701", frame1);
  cboZylinder_ = new QComboBox(frame1);
  cboZylinder_->setObjectName("cboZylinder");
  grid->addWidget(label3_, 0, 0);
  grid->addWidget(cboZylinder_, 0, 1);
  label1_ = NewLabel("Label1", "Thermodynamic loss angle#60700", frame1);
  txtVerlustWinkel_ = NewBox("txtVerlustWinkel", "0.7", frame1);
  label2_ = NewLabel("Label2", "[°CA]#40003", frame1);
  grid->addWidget(label1_, 1, 0);
  grid->addWidget(txtVerlustWinkel_, 1, 1);
  grid->addWidget(label2_, 1, 2);

  frmCrankOpt_ = new QGroupBox(frame1);
  frmCrankOpt_->setObjectName("frmCrankOpt");
  auto* crank = new QGridLayout(frmCrankOpt_);
  crank->addWidget(NewLabel("lblNrOfCycles", "Nr. of cycle for TDC-detection :#60706", frmCrankOpt_), 0, 0);
  txtNrOfCycles_ = NewBox("txtNrOfCycles", "50", frmCrankOpt_);
  crank->addWidget(txtNrOfCycles_, 0, 1);
  crank->addWidget(NewLabel("lblLimitOfCycles", "( min: 2 .. max: 200 )", frmCrankOpt_), 0, 2);
  const char* captions[] = {"min AMax [°CA] :#60707", "ave AMax [°CA] :#60708", "max AMax [°CA] :#60709",
                            "std AMax [°CA] :#60710"};
  const char* captionNames[] = {"lblMin_AMax", "lblAve_AMax", "lblMax_AMax", "lblStd_AMax"};
  const char* resultNames[] = {"lblMin_AMaxResult", "lblAve_AMaxResult", "lblMax_AMaxResult",
                               "lblStd_AMaxResult"};
  // The order minimum, average, maximum, deviation is what SetResultLabels relies on when it
  // addresses `results_` by index.
  for (int i = 0; i < 4; ++i) {
    crank->addWidget(NewLabel(captionNames[i], captions[i], frmCrankOpt_), i + 1, 0);
    results_[static_cast<size_t>(i)] = NewLabel(resultNames[i], kNoTdcStatistic, frmCrankOpt_);
    crank->addWidget(results_[static_cast<size_t>(i)], i + 1, 1, 1, 2);
  }
  grid->addWidget(frmCrankOpt_, 2, 0, 1, 3);

  frmSlider_ = new QGroupBox(frame1);
  frmSlider_->setObjectName("frmSlider");
  auto* strobe = new QGridLayout(frmSlider_);
  slider_ = new QSlider(Qt::Horizontal, frmSlider_);
  slider_->setObjectName("CWSlide1");
  strobe->addWidget(slider_, 0, 0, 1, 4);
  cmdLeft_ = {NewButton("cmdLeft_0", "<S", frmSlider_), NewButton("cmdLeft_1", "<<A", frmSlider_)};
  cmdRight_ = {NewButton("cmdRight_0", ">K", frmSlider_), NewButton("cmdRight_1", ">>L", frmSlider_)};
  strobe->addWidget(cmdLeft_[1], 1, 0);
  strobe->addWidget(cmdLeft_[0], 1, 1);
  strobe->addWidget(cmdRight_[0], 1, 2);
  strobe->addWidget(cmdRight_[1], 1, 3);
  frmTDCdelayValue_ = new QGroupBox(frmSlider_);
  frmTDCdelayValue_->setObjectName("frmTDCdelayValue");
  auto* delay = new QHBoxLayout(frmTDCdelayValue_);
  delay->addWidget(NewLabel("Label7", "TDC offset value#61057", frmTDCdelayValue_));
  txtActTrgDly_ = NewBox("txtActTrgDly", "", frmTDCdelayValue_);
  txtActTrgDly_->setReadOnly(true);
  delay->addWidget(txtActTrgDly_);
  delay->addWidget(NewLabel("Label4", "[°]", frmTDCdelayValue_));
  strobe->addWidget(frmTDCdelayValue_, 2, 0, 1, 4);
  grid->addWidget(frmSlider_, 3, 0, 1, 3);

  grid->addWidget(NewLabel("Label6", "TDC-Value#60702", frame1), 4, 0);
  txtOTWert_ = NewBox("txtOTWert", kNoTdcValue, frame1);
  grid->addWidget(txtOTWert_, 4, 1);
  grid->addWidget(NewLabel("Label5", "[°CA]#40003", frame1), 4, 2);
  progressBar_ = new QProgressBar(frame1);
  progressBar_->setObjectName("ProgressBar1");
  grid->addWidget(progressBar_, 5, 0, 1, 3);

  auto* buttons = new QHBoxLayout;
  cmdStart_ = NewButton("cmdStart", "Start ...#50005", frame1);
  cmdCancel_ = NewButton("cmdCancel", "Cancel#50001", frame1);
  cmdApply_ = NewButton("Übernehmen", "Apply ...#50006", frame1);
  buttons->addWidget(cmdStart_);
  buttons->addWidget(cmdApply_);
  buttons->addWidget(cmdCancel_);
  grid->addLayout(buttons, 6, 0, 1, 3);
  outer->addWidget(frame1);

  graph_ = new QCustomPlot(this);
  graph_->setObjectName("CWGraph1");
  graph_->setMinimumSize(360, 200);
  // Creates graph 0, which OnStart, PlotCurve and PlottedPoints address without checking that it
  // exists.
  graph_->addGraph();
  outer->addWidget(graph_, 1);

  connect(tabStrip_, &QTabBar::currentChanged, this, [this] { OnTabChanged(); });
  connect(cmdStart_, &QPushButton::clicked, this, [this] { OnStart(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(cmdApply_, &QPushButton::clicked, this, [this] { OnApply(); });
  connect(cmdLeft_[0], &QPushButton::clicked, this, [this] { StepSlider(-1); });
  connect(cmdLeft_[1], &QPushButton::clicked, this, [this] { StepSlider(-kLargeStepSamples); });
  connect(cmdRight_[0], &QPushButton::clicked, this, [this] { StepSlider(1); });
  connect(cmdRight_[1], &QPushButton::clicked, this, [this] { StepSlider(kLargeStepSamples); });
  connect(txtOTWert_, &QLineEdit::textChanged, this, [this] { UpdateApply(); });
  // A key goes to the widget that has the focus, so the strobe keys need the filter on these
  // controls too, not on the dialog alone.
  for (QObject* o : std::initializer_list<QObject*>{this, cmdStart_, cmdLeft_[0], cmdLeft_[1], cmdRight_[0],
                                                   cmdRight_[1], slider_, txtNrOfCycles_}) {
    o->installEventFilter(this);
  }
}

void TdcDialog::Load(QWidget* mainWindow) {
  LocalizeForm(this, "#");
  // Renaming and selecting tabs must not trigger OnTabChanged halfway through; it is called once
  // below, when the controls are filled.
  tabStrip_->blockSignals(true);
  tabStrip_->setTabText(0, Text(61055));
  tabStrip_->setTabText(1, Text(61056));
  tabStrip_->setCurrentIndex(0);
  tabStrip_->blockSignals(false);
  frmSlider_->setVisible(false);
  progressBar_->setVisible(false);
  frmTDCdelayValue_->setVisible(false);
  frmCrankOpt_->setVisible(false);
  ResetResultLabels();
  txtNrOfCycles_->setText(QString::fromStdString(ReadIni(Program().ProgIni, "Settings", kCycleLimitKey, "200")));
  CheckNrOfCycles(false);

  const MotorDataRecord& md = MotorData();
  for (int c = 1; c <= md.CylinderCount; ++c) cboZylinder_->addItem(QString::number(c));
  const int reference = static_cast<int>(md.ReferenceCylinder.NumberOr(1)) - 1;
  // ReferenceCylinder counts from 1 and the list from 0; a number outside the list selects the
  // first entry.
  cboZylinder_->setCurrentIndex(reference >= 0 && reference < cboZylinder_->count() ? reference : 0);

  // The slider counts samples; its angle is the value times the angle of one sample.
  const float axisMaximum = MotorData().EngineType.NumberOr(0) != 0 ? 360.0F : 720.0F;
  const MessParameterRecord& mp = MessParameter();
  // 720° with 3600 pulses per cycle and a ResolutionIndex of 2 gives 0.4° per sample, and so a
  // slider range of 0 to 1800.
  const float increment = axisMaximum / static_cast<float>(mp.CdmPerCycle) * static_cast<float>(mp.ResolutionIndex);
  // A CdmPerCycle of 0 gives infinity or NaN. The step is then 0 and the slider's range 0 to 0, so
  // the slider cannot move.
  smallStep_ = std::isfinite(increment) && increment > 0 ? increment : 0.0F;
  largeStep_ = kLargeStepSamples * smallStep_;
  slider_->setRange(0, smallStep_ > 0 ? static_cast<int>(std::lround(axisMaximum / smallStep_)) : 0);
  slider_->setSingleStep(1);
  slider_->setPageStep(kLargeStepSamples);
  slider_->setValue(0);

  OnTabChanged();
  progressBar_->setValue(0);
  txtVerlustWinkel_->setText(QString::fromStdString(FormatTdcNumber(md.LossAngle.NumberOr(0), "#0.0")));
  CentreOver(mainWindow);
}

void TdcDialog::CentreOver(QWidget* mainWindow) {
  adjustSize();
  if (mainWindow == nullptr) return;
  int toolbar = 0;
  if (auto* bar = mainWindow->findChild<QToolBar*>("Toolbar1")) toolbar = bar->isVisible() ? bar->height() : 0;
  const int left = std::max(0, (mainWindow->width() - width()) / 2);
  const int top = std::max(0, (mainWindow->height() - toolbar - height()) / 2);
  move(left, top);
}

// Compares the tab's text with the language text, so it works once Load has set the tab texts, and
// the two texts must differ.
bool TdcDialog::CrankingPage() const { return tabStrip_->tabText(tabStrip_->currentIndex()) == Text(61055); }

void TdcDialog::OnTabChanged() {
  if (CrankingPage()) {
    frmSlider_->setVisible(false);
    progressBar_->setVisible(false);
    for (QWidget* w : {static_cast<QWidget*>(label3_), static_cast<QWidget*>(cboZylinder_),
                       static_cast<QWidget*>(txtVerlustWinkel_), static_cast<QWidget*>(label1_),
                       static_cast<QWidget*>(label2_)}) {
      w->setEnabled(true);
    }
    frmCrankOpt_->setVisible(true);
  } else {
    frmSlider_->setVisible(true);
    progressBar_->setVisible(false);
    frmCrankOpt_->setVisible(false);
    label3_->setEnabled(false);
    cboZylinder_->setEnabled(false);
    // The slider and its buttons stay locked until a strobe run unlocks them through this same
    // method.
    SetStepControlsEnabled(false);
    txtVerlustWinkel_->setEnabled(false);
    label1_->setEnabled(false);
    label2_->setEnabled(false);
  }
  txtOTWert_->setText(kNoTdcValue);
  // Needed in its own right: textChanged is not sent when the box already held the placeholder.
  cmdApply_->setEnabled(false);
}

void TdcDialog::OnStart() {
  graph_->graph(0)->data()->clear();
  graph_->replot();
  // During a strobe run the Start button is the Stop button. The click is handled inside that
  // run's wait, so it sets the flag and returns; StartStrobeLight then finishes once StartScope
  // has come back.
  if (StrobeRunning()) {
    cmdStart_->setText(Text(50005));
    cmdCancel_->setEnabled(true);
    tabStrip_->setEnabled(true);
    stopRequested_ = true;
    return;
  }
  if (run_ != RunKind::None) return;
  if (CrankingPage()) {
    StartCranking();
  } else {
    StartStrobeLight();
  }
}

// A run empties the cycle buffer. Measured cycles that are not stored yet are offered for storing first,
// with the close's question; the user did not ask for a new measurement here. The store after Yes may
// let window messages run: until it is done no click starts a run, and Cancel or the close box only
// close the dialog afterwards, without a run.
bool TdcDialog::MayReplaceCycles() {
  UI().SetBusyPointer(false);
  // StartCranking has already locked the tabs when it calls, StartStrobeLight has not; restoring
  // the earlier state suits both.
  const bool tabs = tabStrip_->isEnabled();
  tabStrip_->setEnabled(false);
  run_ = RunKind::Asking;
  bool goOn = false;
  try {
    goOn = OfferToStoreUnsavedData();
  } catch (...) {
    run_ = RunKind::None;
    tabStrip_->setEnabled(tabs);
    throw;
  }
  run_ = RunKind::None;
  tabStrip_->setEnabled(tabs);
  // The answer alone is not enough: a close requested while the question was open also forbids the
  // run.
  return goOn && !closeAfterRun_;
}

void TdcDialog::StartCranking() {
  ResetResultLabels();
  CheckNrOfCycles(false);
  UI().SetBusyPointer(true);
  tabStrip_->setEnabled(false);
  const int cylinder = static_cast<int>(LeadingValue(cboZylinder_->currentText().toStdString()));
  if (cylinder > 0 && cylinder <= MotorData().CylinderCount) {
    // Read before the question about unsaved cycles, so an unusable angle is reported before
    // anything is stored.
    const std::optional<float> lossAngle = SingleFromText(txtVerlustWinkel_->text());
    if (!lossAngle) {
      UI().SetBusyPointer(false);
      HandleError("frmOTBestimmung cmdStart", err::kOverflow, "Overflow");
    } else if (!MayReplaceCycles()) {
      // Cancel (or a store that did not happen): no run, the measured cycles stay as they were.
    } else {
      UI().SetBusyPointer(true);
      run_ = RunKind::Cranking;
      stopRequested_ = false;
      cmdStart_->setEnabled(false);
      cmdApply_->setEnabled(false);
      int32_t cycles = static_cast<int16_t>(LeadingValue(txtNrOfCycles_->text().toStdString()));
      // The list shows cylinders from 1, the run expects a channel from 0: cylinder 3 goes out as
      // channel 2. The call returns when the run has ended, with clicks handled in between.
      Messen().StartScope(Variant(int16_t{1}), Variant(static_cast<int16_t>(cylinder - 1)), Variant(*lossAngle),
                          cycles);
      run_ = RunKind::None;
      cmdStart_->setEnabled(true);
    }
  } else {
    MsgBox(GetText(60703), MsgButtons::Ok, MsgIcon::Exclamation);
  }
  tabStrip_->setEnabled(true);
  UI().SetBusyPointer(false);
  // Has to follow the reset of `run_`: the result arrived while the run was still marked active,
  // when UpdateApply kept the button disabled.
  UpdateApply();
  // Comes last: the run has returned by now and no longer needs the view.
  if (closeAfterRun_) Unload();
}

void TdcDialog::StartStrobeLight() {
  if (!MayReplaceCycles()) {
    if (closeAfterRun_) Unload();
    return;
  }
  // Cancel is locked because Stop ends this kind of run; OnCancel ignores the close box and Esc
  // meanwhile.
  cmdCancel_->setEnabled(false);
  tabStrip_->setEnabled(false);
  cmdApply_->setEnabled(false);
  cmdStart_->setText(Text(10017));
  run_ = RunKind::StrobeLight;
  // The previous Stop left the flag set, and the new run would end after its first turn.
  stopRequested_ = false;
  int32_t none = 0;
  Messen().StartScope(Variant(int16_t{1}), Variant(int16_t{-99}), Variant(int16_t{-99}), none);
  // However the run ended (Stop, a refused start, the error handler), the dialog is idle again.
  run_ = RunKind::None;
  cmdStart_->setText(Text(50005));
  cmdCancel_->setEnabled(true);
  tabStrip_->setEnabled(true);
  UpdateApply();
}

void TdcDialog::OnApply() {
  if (run_ != RunKind::None) return;
  const std::optional<float> tdc = SingleFromText(txtOTWert_->text());
  const std::optional<float> lossAngle = SingleFromText(txtVerlustWinkel_->text());
  // Both values are checked before either is stored, so a bad entry changes nothing.
  if (!tdc || !lossAngle) {
    HandleError("frmOTBestimmung Übernehmen", err::kOverflow, "Overflow");
    return;
  }
  {
    // A settings file that could not be written is named in a box, and the dialog stays for another
    // Apply or Cancel, the values not taken over.
    SettingsWriteOccasion occasion(SettingsWriteTelling::MessageBox);
    if (!StoreCycleLimit()) return;
  }
  MessParameter().TriggerOffset = Variant(*tdc);
  MotorData().LossAngle = Variant(*lossAngle);
  Unload(false);
}

void TdcDialog::OnCancel() {
  switch (run_) {
    case RunKind::Asking:
      // Unloading now would hide the dialog while its start method is still waiting for the
      // answer, so the wish is noted and MayReplaceCycles turns it into a refusal.
      closeAfterRun_ = true;
      return;
    case RunKind::Cranking:
      // The run ends at its next pass; the dialog closes when the run has returned.
      stopRequested_ = true;
      closeAfterRun_ = true;
      return;
    case RunKind::StrobeLight:
      return;
    case RunKind::None:
      Unload();
      return;
  }
}

// QDialog calls this for Esc. Its default would hide the dialog in the middle of a run.
void TdcDialog::reject() { OnCancel(); }

void TdcDialog::closeEvent(QCloseEvent* event) {
  if (unloaded_) {
    event->accept();
    return;
  }
  // The event itself does not close the window; OnCancel decides, and Unload hides it if the state
  // allows.
  event->ignore();
  OnCancel();
}

bool TdcDialog::StoreCycleLimit() {
  // Typing marks a wrong number without changing it, so the text is clamped here before it reaches
  // the settings file.
  CheckNrOfCycles(false);
  return WriteIni(Program().ProgIni, "Settings", kCycleLimitKey, txtNrOfCycles_->text().toStdString());
}

void TdcDialog::Unload(bool storeCycleLimit) {
  if (unloaded_) return;
  if (storeCycleLimit) StoreCycleLimit();
  // Set before hide(), so that a second call or a close event does not start the teardown again.
  unloaded_ = true;
  if (InstalledTdcView() == this) InstallTdcView(nullptr);
  EngineState().TdcDialogOpen = false;
  hide();
  // Cleared at once, since the object lives on until the event loop deletes it and ShowTdcDialog
  // would otherwise bring back this closed dialog.
  if (g_dialog == this) g_dialog = nullptr;
  // Not deleted directly: callers such as StartCranking are still running a method of this object.
  deleteLater();
}

void TdcDialog::CheckNrOfCycles(bool marking) {
  const double v = LeadingValue(txtNrOfCycles_->text().toStdString());
  const auto clampTo = [&](int limit) {
    // While typing, the box is just coloured, because the 1 of an intended 150 is already below
    // the minimum. Otherwise the text is replaced: 1 becomes 2 and 500 becomes 200.
    if (marking) {
      SetBackground(txtNrOfCycles_, kLightRed);
    } else {
      txtNrOfCycles_->setText(QString::number(limit));
      SetBackground(txtNrOfCycles_, kBrightWhite);
    }
  };
  if (v < kMinCycles) {
    clampTo(kMinCycles);
  } else if (v > kMaxCycles || !std::isfinite(v)) {
    // NaN lands here as well, since both range comparisons are false for it.
    clampTo(kMaxCycles);
  } else {
    SetBackground(txtNrOfCycles_, kBrightWhite);
  }
}

void TdcDialog::ResetResultLabels() {
  for (QLabel* label : results_) label->setText(kNoTdcStatistic);
}

void TdcDialog::StepSlider(int samples) {
  slider_->setValue(std::clamp(slider_->value() + samples, slider_->minimum(), slider_->maximum()));
}

bool TdcDialog::StrobeRunning() const { return run_ == RunKind::StrobeLight; }

void TdcDialog::UpdateApply() { cmdApply_->setEnabled(run_ == RunKind::None && txtOTWert_->text() != kNoTdcValue); }

bool TdcDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtNrOfCycles_) {
    if (event->type() == QEvent::KeyPress) {
      // Digits only; Tab, Backspace and the shortcuts type no character and pass.
      if (NumberBoxRejects(*static_cast<QKeyEvent*>(event), true)) return true;
    } else if (event->type() == QEvent::KeyRelease) {
      CheckNrOfCycles(true);
    } else if (event->type() == QEvent::FocusOut) {
      CheckNrOfCycles(false);
    }
    // Returns before the strobe keys are looked at, so letters typed here do not move the slider.
    return QDialog::eventFilter(watched, event);
  }
  if (event->type() == QEvent::KeyPress && StrobeRunning()) {
    const QString text = static_cast<QKeyEvent*>(event)->text().toUpper();
    // With the text in upper case, a and A both step back ten samples; the letters are those
    // printed on the buttons.
    const int step = text == "A" ? -kLargeStepSamples : text == "S" ? -1 : text == "K" ? 1 : text == "L" ? kLargeStepSamples : 0;
    if (step != 0) {
      StepSlider(step);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// --- TdcView ---

void TdcDialog::SetProgressMaximum(int32_t maximum) { progressBar_->setMaximum(std::max(0, maximum)); }
void TdcDialog::SetProgressValue(int32_t value) { progressBar_->setValue(value); }
void TdcDialog::SetProgressVisible(bool visible) { progressBar_->setVisible(visible); }

void TdcDialog::PlotCurve(const std::vector<double>& curve) {
  QVector<double> x(static_cast<qsizetype>(curve.size()));
  QVector<double> y(curve.begin(), curve.end());
  for (qsizetype i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i);
  graph_->graph(0)->setData(x, y, true);
  graph_->rescaleAxes();
  graph_->replot();
}

int TdcDialog::PlottedPoints() const { return graph_->graph(0)->dataCount(); }

void TdcDialog::SetResultLabels(const std::string& minimum, const std::string& average, const std::string& maximum,
                                const std::string& deviation) {
  // In the order the run shows them: maximum, minimum, average, deviation.
  results_[2]->setText(QString::fromStdString(maximum));
  results_[0]->setText(QString::fromStdString(minimum));
  results_[1]->setText(QString::fromStdString(average));
  results_[3]->setText(QString::fromStdString(deviation));
}

void TdcDialog::SetTdcValueText(const std::string& text) { txtOTWert_->setText(QString::fromStdString(text)); }

// DelaySamples reverses this: position 90 with 0.4° per sample reads as 36°, which becomes 90
// samples again.
double TdcDialog::SliderAngle() { return static_cast<float>(slider_->value()) * smallStep_; }

double TdcDialog::SliderIncrement() { return smallStep_; }

void TdcDialog::SetStepControlsEnabled(bool enabled) {
  slider_->setEnabled(enabled);
  for (QPushButton* b : {cmdLeft_[0], cmdLeft_[1], cmdRight_[0], cmdRight_[1]}) b->setEnabled(enabled);
}

void TdcDialog::SetTriggerDelayText(const std::string& text) { txtActTrgDly_->setText(QString::fromStdString(text)); }

void TdcDialog::SetTriggerDelayVisible(bool visible) { frmTDCdelayValue_->setVisible(visible); }

// Polled by the run; OnStart and OnCancel set the flag while the run's waits let messages through.
bool TdcDialog::StopRequested() { return stopRequested_; }

// --- The program-wide dialog ---

TdcDialog* TheTdcDialog() { return g_dialog.data(); }

void ShowTdcDialog() {
  // One dialog at a time: a second request brings the open one to the front, with its entries or
  // its run untouched.
  if (g_dialog == nullptr) g_dialog = new TdcDialog(TheMainWindow());
  g_dialog->show();
  g_dialog->raise();
  g_dialog->activateWindow();
}

bool TdcDialogVisible() { return g_dialog != nullptr && g_dialog->isVisible(); }

// Both hooks look the dialog up at the time of the call, so they may be set before one exists.
void InstallTdcDialog() {
  MainCommands().showTdcDialog = [] { ShowTdcDialog(); };
  StateInputs().tdcDialogVisible = [] { return TdcDialogVisible(); };
}

}  // namespace ignova
