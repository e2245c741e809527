// The controls of the parameter dialog: five pages in a tab control, OK and Cancel below. Captions are
// written "design text#text id" and translated by LocalizeForm; the tab captions are one text id.
#include "paramdialog/ui/parameter_dialog.h"

#include "shell/texts.h"
#include "shell/ui/data_grid.h"
#include "shell/ui/localize_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <functional>

namespace ignova {
namespace {

// Sizes both the frame names and the page builders in BuildWindow, which are read with the same
// index.
constexpr int kPageCount = 5;

// Builds the controls of one page or frame row by row, two label/control pairs to a row.
class Form {
 public:
  // The layout is installed on the owner at once. A Qt widget takes only one layout, so each page
  // or frame gets exactly one Form.
  explicit Form(QWidget* owner) : owner_(owner), grid_(new QGridLayout(owner)) {}

  QGridLayout* Grid() { return grid_; }

  // Captions stay in the "text#id" form here and are translated later by LocalizeForm. A label
  // without a name cannot be looked up by name afterwards.
  QLabel* Label(const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), owner_);
    if (name != nullptr) label->setObjectName(QString::fromUtf8(name));
    return label;
  }
  // Places label, edit and unit in three neighbouring cells. Without a unit the third cell stays
  // empty but is still used up, so the next pair lines up with the rows above.
  QLineEdit* Field(const char* name, const char* caption, const char* labelName = nullptr,
                   const char* unit = nullptr, const char* unitName = nullptr) {
    auto* edit = new QLineEdit(owner_);
    edit->setObjectName(QString::fromUtf8(name));
    Place(Label(labelName, caption), edit, unit != nullptr ? Label(unitName, unit) : nullptr);
    return edit;
  }
  // With a null caption the label cell stays empty and the list still stands in the control
  // column.
  QComboBox* Combo(const char* name, const char* caption, const char* labelName = nullptr) {
    auto* combo = new QComboBox(owner_);
    combo->setObjectName(QString::fromUtf8(name));
    Place(caption != nullptr ? Label(labelName, caption) : nullptr, combo, nullptr);
    return combo;
  }
  QCheckBox* Check(const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), owner_);
    box->setObjectName(QString::fromUtf8(name));
    Whole(box);
    return box;
  }
  // The returned group box has no layout yet; the caller wraps it in a Form of its own to fill it.
  QGroupBox* Frame(const char* name, const char* caption) {
    auto* frame = new QGroupBox(QString::fromUtf8(caption), owner_);
    frame->setObjectName(QString::fromUtf8(name));
    Whole(frame);
    return frame;
  }
  QPushButton* Button(const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), owner_);
    button->setObjectName(QString::fromUtf8(name));
    // In a QDialog an auto-default button can be triggered by Enter from an input field; this
    // keeps Enter from pressing it.
    button->setAutoDefault(false);
    Place(nullptr, button, nullptr);
    return button;
  }
  // Ends a half-filled row first, then takes all six columns. Afterwards column_ is 0 again, so
  // the next pair starts on the left.
  void Whole(QWidget* w) {
    NextRowIfUsed();
    grid_->addWidget(w, row_, 0, 1, 6);
    ++row_;
  }
  // Does nothing at the start of a row, so calling it twice, or after Whole, leaves no empty row.
  void NextRow() {
    if (column_ > 0) {
      ++row_;
      column_ = 0;
    }
  }

 private:
  void NextRowIfUsed() { NextRow(); }
  // Each call uses three columns: the first pair takes 0 to 2, the second 3 to 5, and a third
  // finds column_ at 6 and moves to the next row by itself.
  void Place(QWidget* label, QWidget* control, QWidget* unit) {
    if (column_ >= 6) NextRow();
    if (label != nullptr) grid_->addWidget(label, row_, column_);
    grid_->addWidget(control, row_, column_ + 1);
    if (unit != nullptr) grid_->addWidget(unit, row_, column_ + 2);
    column_ += 3;
  }

  QWidget* owner_;
  QGridLayout* grid_;
  int row_ = 0;
  int column_ = 0;
};

// The object name matters: BuildWindow finds the four grids again by it, so it must match the
// names used there.
DataGrid* NewGrid(QWidget* owner, const char* name) {
  auto* grid = new DataGrid(owner);
  grid->setObjectName(QString::fromUtf8(name));
  return grid;
}

// The clock-sensor area (sensor type, pulse count, resolution, trigger pulse, both edges, the clock
// module's sensors and the storable-cycles label) heads the page.
void BuildMeasurementPage(QWidget* page, QWidget* sensorArea) {
  // The sensor area comes ready-made from the caller and takes the full first row; the frames and
  // fields follow below it.
  Form f(page);
  f.Whole(sensorArea);

  QGroupBox* window = f.Frame("frmWindow", "Measurement window#40000");
  Form w(window);
  w.Field("txtFensterStart", "Starting point#40001", nullptr, "[°CA]#40003");
  w.Field("txtFensterende", "Ending point#40002", nullptr, "[°CA]#40003");
  w.NextRow();
  // BuildWindow connects this button by its name, so renaming it here means changing the
  // connection as well.
  w.Button("GetTDC", "TDC#50007");

  f.Field("txtScopBuffer", "Scopebuffer#40004", nullptr, "[Cycles]#40009");
  f.Field("txtPreCycles", "PreBuffer#40019", nullptr, "[Cycles]#40009");
  f.NextRow();
  f.Field("txtTriggerOffset", "Trigger-Offset#40005", nullptr, "[°CA]#40003");
  f.Field("txtPostTriggerOffset", "PostTrigger-Offset#40020", "lblPostTriggerOffset", "[°CA]#40003",
          "lblPostTriggerOffsetUnit");
  f.NextRow();
  f.Field("txtManDriftPos", "Correction position#40021", "lblManDriftPos", "[°CA]#40003", "lblManDriftPosUnit");

  QGroupBox* zero = f.Frame("frmZeroCorr", "Zero point correction#40010");
  Form z(zero);
  z.Check("chkNullpunktkorrektur", "Zero point correction#40010");
  z.Field("txtTKP1", "First ref. point#40011", "lblBZP1", "[°CA]#40003", "lblTEinheit1");
  z.Field("txtTKP2", "Second ref. point#40012", "lblBZP2", "[°CA]#40003", "lblTEinheit2");
  z.NextRow();
  // Without a caption this list takes the left half of the row, and the channel list with its
  // label takes the right half.
  z.Combo("cmbZeroCorrType", nullptr);
  z.Combo("cmbZeroCorrChannel", "channel used#61069", "lblZeroCorrChannel");
  // The settings of the measured and of the known correction, shown for their type only.
  QGroupBox* measured = z.Frame("frmZeroCorrMeas", "");
  Form zm(measured);
  zm.Field("txtZeroCorrPos", "position#61070", "lblZeroCorrPos", "[°CA]#40003", "lblZeroCorrPosUnit");
  zm.Field("txtZeroCorrFilter", "smooth +/-#61071", "lblZeroCorrAve", "[ points ]#61072");
  QGroupBox* known = z.Frame("frmZeroCorrKnown", "");
  Form zk(known);
  zk.Field("txtZeroCorrValue", "correct to value#61068", nullptr, "[bar]#40214", "lblZeroCorrValueUnit");

  QGroupBox* simulation = f.Frame("frmSimulation", "Offline-Simulation#40014");
  Form m(simulation);
  m.Check("chkSimulation", "Offline-Simulation#40014");
  // An empty caption still creates a label, which keeps the path field in the control column.
  m.Field("txtSimulationsFile", "");
  m.Button("cmdSimulationsFile", "...");
  m.Check("chkOverWriteMotorData", "Overwrite engine parameters in simulation mode#40015");
  m.Check("chkOverWriteMessParameter", "Overwrite measurement parameters in simulation mode#40016");
  // Room the taller pages leave goes below the last frame, not into the frames.
  f.Grid()->setRowStretch(f.Grid()->rowCount(), 1);
}

void BuildCalculationsPage(QWidget* page) {
  Form f(page);
  f.Check("chkStatistik", "Statistic#40200");
  f.Check("chkDiff", "Derivation#40201");
  f.Check("chkEnergieumsatzpunkte", "Heat release#40202");
  QGroupBox* heat = f.Frame("frmParameterThermodynamik", "Heat release#40202");
  Form h(heat);
  h.Field("txtTHXStart", "Starting point#40001", "txtTHXStartLabel", "[°CA]#40003", "txtTHXStartLabelEinheit");
  h.Field("txtTHXEnde", "Ending point#40002", "txtTHXEndeLabel", "[°CA]#40003", "txtTHXEndeLabelEinheit");
  h.NextRow();
  h.Field("txtHR_FilterOrder", "smooth +/-#61071", "lblHR_Filter", "[ points ]#61072", "txtHR_FilterOrderUnit");
  h.Field("txtProzentEU", "Burn point#64301", "lblProzEU", "%#41", "lblEUunit");
  h.NextRow();
  // The order of the entries is part of the stored data: loading selects the entry by the saved
  // TorqueUnit, so 0 gives "%" and 1 gives "kJ/m³Grd". Reordering them would change the meaning of
  // saved sets.
  h.Combo("TQ_Unit", "Heat release rate unit#64302", "txtTQ_Unit")
      ->addItems({QStringLiteral("%"), QStringLiteral("kJ/m³Grd")});
  // The saved TIUnit is an index into this list in the same way, 0 for "%" and 1 for "kJ/m³".
  h.Combo("TI_Unit", "Integrated heat release unit#64303", "txtTI_Unit")
      ->addItems({QStringLiteral("%"), QStringLiteral("kJ/m³")});
  h.NextRow();
  h.Field("txtEXAveLimit", "EXAVE >#61073", "lblEXAveLimit", "[°CA]#40003", "lblEXAveLimit_Unit");

  f.Check("ChkKlopferkennung", "Knock detection (energy ratio)#40203");
  QGroupBox* knock = f.Frame("FrmParameterKE", "Knock detection (energy ratio)#40203");
  Form k(knock);
  k.Field("txtKEFOTP", "Filter order lowpassfilter#40204", "lblKEFOTP");
  k.Field("txtKEFOHP", "Filter order highpassfilter#40205", "lblKEFOHP");
  k.NextRow();
  k.Field("txtSchwelleGrundrauschen", "Noise threshold#40206", "txtSchwelleGrundrauschenLabel");
  k.Field("txtSchwelleKE", "Threshold knock event#40209", "lblSchwelle");
  k.NextRow();
  k.Field("txtFensterbreiteRP", "Window width referenz signal#40207", "txtFensterbreiteRPLabel", "[°CA]#40003",
          "txtFensterbreiteRPLabelEinheit");
  k.Field("txtFensterbreiteKP", "Window width knock signal#40208", "txtFensterbreiteKPLabel", "[°CA]#40003",
          "txtFensterbreiteKPLabelEinheit");
  k.NextRow();
  k.Field("txtOffsetDrehzahl1", "Speed#40211", nullptr, "[rpm]#40213", "txtOffsetDrehzahl1Einheit");
  k.Field("txtOffsetWertDrehzahl1", "Correction#40212", nullptr, "[°CA]#40003", "txtOffsetWertDrehzahl1Einheit");
  k.NextRow();
  k.Field("txtOffsetDrehzahl2", "Speed#40211", nullptr, "[rpm]#40213", "txtOffsetDrehzahl2Einheit");
  k.Field("txtOffsetWertDrehzahl2", "Correction#40212", nullptr, "[°CA]#40003", "txtOffsetWertDrehzahl2Einheit");
  k.NextRow();
  k.Field("txtTAufloesung", "Resolution#40017", nullptr, "[°CA]#40003");
  k.NextRow();
  k.Field("txtKHMAXLimit", "KHMAX >#61074", "lblKHMax");

  f.Check("ChkMaximalerAnstieg", "max. pressure raise#40215");
  f.Check("chkCalcxMEPs", "I,P,N-MEP#40217");
  QGroupBox* meps = f.Frame("frmMEPS", "I,P,N-MEP#40217");
  Form p(meps);
  p.Field("txtAussetzerSchwelle", "misfire rate at IMEP <#40216", "Label8", "[bar]#40214", "Label7");

  QGroupBox* soi = f.Frame("SOI_Frame", "SOI,EOI#40218");
  // The frame holds nothing but the injection grid, so a plain box layout lets the grid fill it.
  auto* soiLayout = new QVBoxLayout(soi);
  soiLayout->addWidget(NewGrid(soi, "DataGrid3"));
}

void BuildEnginePage(QWidget* page) {
  Form f(page);
  f.Combo("CboMotortyp", "Engine typ#10501");
  f.Field("txtZylinderAnzahl", "Cylinder count#10507");
  f.NextRow();
  f.Field("txtMotorBezeichnung", "Designation#10500");
  // The field name is a shared constant, because loading writes the same field through it.
  f.Field(kAdditionalChannelsField, "Additional channels#10506");
  f.NextRow();
  f.Combo("cboRefernzzylinder", "Reference cylinder#10511");
  f.Combo("cmbMediumType", "Medium#64304");
  f.NextRow();
  f.Whole(f.Label("lblSuggestion", "suggested polytropic exponent :#61079"));
  f.Whole(NewGrid(page, "DataGrid1"));
}

// No Form is needed here: the channel table is the page's only control and takes all its room.
void BuildChannelsPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(NewGrid(page, "DataGrid"));
}

void BuildAcquilonPage(QWidget* page) {
  Form f(page);
  f.Field("txtAcquilonChNr", "Nr.of Acquilon channels :#61075");
  f.Whole(NewGrid(page, "DataGrid2"));
}

}  // namespace

// Builds the window in a fixed order: pages and buttons first, then the lookups by name, which
// need the finished controls, then the translation of the captions, and last the option and grid
// handlers. Whatever building and translating change in the controls therefore does not reach
// those handlers.
void ParameterDialog::BuildWindow() {
  setObjectName(QStringLiteral("frmParameter"));
  setWindowTitle(QStringLiteral("Parameters#40301"));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("vsIndexTab1"));
  layout->addWidget(tabs_);

  // The names do not follow the page order: the third page, the engine, is "Frame4" and the
  // fourth, the channels, is "Frame3". Code that looks up a page by name must not derive its
  // position from the number.
  static const char* const kFrames[kPageCount] = {"Frame1", "Frame2", "Frame4", "Frame3", "Frame5"};
  // The builders stand in tab order and are matched to kFrames by index. The first is wrapped in a
  // lambda because it also needs the sensor area, which pageArea_ makes for that page, so
  // pageArea_ must exist before BuildWindow runs.
  const std::array<std::function<void(QWidget*)>, kPageCount> builders = {
      [this](QWidget* page) { BuildMeasurementPage(page, pageArea_->MakeView(page)); }, BuildCalculationsPage,
      BuildEnginePage, BuildChannelsPage, BuildAcquilonPage};
  for (int i = 0; i < kPageCount; ++i) {
    auto* page = new QWidget(tabs_);
    page->setObjectName(QString::fromLatin1(kFrames[i]));
    builders[static_cast<size_t>(i)](page);
    // The tab gets an empty text for now; LocalizeTabs fills in all captions at once at the end.
    tabs_->addTab(page, QString());
  }

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  // The names are the keys for the click connections below, while the captions carry the text ids
  // for the translation.
  for (const auto& [name, caption] : {std::pair{"cmdOK", "Ok#50000"}, std::pair{"cmdCancel", "Cancel#50001"}}) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    // Both settings are off so that Enter in a field presses neither OK nor Cancel.
    button->setAutoDefault(false);
    button->setDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);

  // The order is channels, geometry, acquisition channels, injection, the same order in which
  // SetUpDialogGrids takes its grids. The grids lie on different pages, so this works only after
  // the page loop.
  grids_[0] = Control<DataGrid>("DataGrid");
  grids_[1] = Control<DataGrid>("DataGrid1");
  grids_[2] = Control<DataGrid>("DataGrid2");
  grids_[3] = Control<DataGrid>("DataGrid3");

  connect(Control<QPushButton>("cmdOK"), &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(Control<QPushButton>("cmdCancel"), &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(Control<QPushButton>("GetTDC"), &QPushButton::clicked, this, [this] { GetTDC_Click(); });
  connect(Control<QPushButton>("cmdSimulationsFile"), &QPushButton::clicked, this,
          [this] { cmdSimulationsFile_Click(); });

  // The "#" separates the design text from the text id in every caption written above, so the
  // controls must all exist by now.
  LocalizeForm(this, "#");
  LocalizeTabs();
  ConnectOptionHandlers();
  ConnectGridHandlers();
}

void ParameterDialog::LocalizeTabs() {
  // One text holds all tab captions, separated by "|". A tab beyond the last caption gets an empty
  // title, so with four captions the fifth tab stays blank, and surplus captions are ignored.
  const QStringList captions = QString::fromStdString(GetText(40302)).split(QLatin1Char('|'));
  for (int i = 0; i < tabs_->count(); ++i) tabs_->setTabText(i, i < captions.size() ? captions[i] : QString());
}

}  // namespace ignova
