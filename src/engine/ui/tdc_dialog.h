// frmOTBestimmung: the TDC dialog. The user picks the method on the tab strip (cranking or strobe light),
// the reference cylinder, the loss angle and the number of cycles, starts the engine's TDC detection
// run (StartScope mode 1), sees its result and applies it to the parameter set.
//
// The dialog exists once, shown non-modal by the main window's TDC-detection command, which waits until
// it is gone. While it is open it is the run's TdcView and only it starts runs. A run holds the click
// that started it: during a cranking run Start and Apply are disabled and Cancel or the close box ask
// the run to end, after which the dialog closes; during a strobe-light run Start reads "Stop", Apply and
// Cancel are disabled, the close box does nothing, and the slider, its step buttons and the keys A, S,
// K, L move the trigger delay. A start that would empty measured cycles not yet stored first asks the
// close's question (text 7006): Yes stores them, No goes on, Cancel starts nothing.
#pragma once

#include "engine/tdc_detection.h"

#include <QDialog>

#include <array>

class QComboBox;
class QCustomPlot;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabBar;

namespace ignova {

class TdcDialog : public QDialog, public TdcView {
  Q_OBJECT
 public:
  // The load: captions, centred over the main window, the cycle count from "Ignova.ini", the cylinders,
  // the slider in samples of the current configuration, the cranking page, the loss angle.
  explicit TdcDialog(QWidget* mainWindow = nullptr);
  ~TdcDialog() override;

  // --- TdcView ---
  void SetProgressMaximum(int32_t maximum) override;
  void SetProgressValue(int32_t value) override;
  void SetProgressVisible(bool visible) override;
  void PlotCurve(const std::vector<double>& curve) override;
  void SetResultLabels(const std::string& minimum, const std::string& average, const std::string& maximum,
                       const std::string& deviation) override;
  void SetTdcValueText(const std::string& text) override;
  double SliderAngle() override;
  double SliderIncrement() override;
  void SetStepControlsEnabled(bool enabled) override;
  void SetTriggerDelayText(const std::string& text) override;
  void SetTriggerDelayVisible(bool visible) override;
  bool StopRequested() override;

  // The angle of one sample (SmallStep) and of ten (LargeStep).
  float SmallStep() const { return smallStep_; }
  float LargeStep() const { return largeStep_; }
  int PlottedPoints() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class RunKind { None, Asking, Cranking, StrobeLight };  // Asking: the store question before a run

  void BuildControls();
  void Load(QWidget* mainWindow);
  void CentreOver(QWidget* mainWindow);
  void OnTabChanged();
  void OnStart();
  bool MayReplaceCycles();
  void StartCranking();
  void StartStrobeLight();
  void OnApply();
  void OnCancel();
  // The cycle count, brought into its range, into "Ignova.ini"; false when the file could not be written.
  bool StoreCycleLimit();
  // Closes the dialog for good; stores the cycle count unless the caller has just stored it.
  void Unload(bool storeCycleLimit = true);
  void CheckNrOfCycles(bool marking);
  void ResetResultLabels();
  void StepSlider(int samples);
  bool StrobeRunning() const;
  void UpdateApply();
  bool CrankingPage() const;

  QTabBar* tabStrip_ = nullptr;
  QComboBox* cboZylinder_ = nullptr;
  QLineEdit* txtVerlustWinkel_ = nullptr;
  QLineEdit* txtOTWert_ = nullptr;
  QLineEdit* txtNrOfCycles_ = nullptr;
  QLineEdit* txtActTrgDly_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label3_ = nullptr;
  std::array<QLabel*, 4> results_{};  // min, ave, max, std
  QGroupBox* frmCrankOpt_ = nullptr;
  QGroupBox* frmSlider_ = nullptr;
  QGroupBox* frmTDCdelayValue_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QSlider* slider_ = nullptr;
  std::array<QPushButton*, 2> cmdLeft_{};
  std::array<QPushButton*, 2> cmdRight_{};
  QPushButton* cmdStart_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QCustomPlot* graph_ = nullptr;

  float smallStep_ = 0.0F;
  float largeStep_ = 0.0F;
  RunKind run_ = RunKind::None;
  bool stopRequested_ = false;
  bool closeAfterRun_ = false;
  bool unloaded_ = false;
};

// The program-wide dialog while it is open, else nullptr.
TdcDialog* TheTdcDialog();
// Shows the dialog non-modal, creating it (and so loading it) when there is none.
void ShowTdcDialog();
// True while the dialog is shown.
bool TdcDialogVisible();
// Fills the main window's TDC-detection hooks (showTdcDialog, tdcDialogVisible) with this dialog.
void InstallTdcDialog();

}  // namespace ignova
