/*
 * Builds the dialog from text boxes and check boxes that are bound to fields of ZELProjectRecord
 * through pointers to members. The three Build functions create the controls through AddText and
 * AddSwitch, which also enter them in texts_ and switches_; FillFrom and ReadInto then just walk
 * these two lists, one in each direction. ZELProject() is the record shared with the program: OK
 * writes the controls into it, Load replaces it at once, and Save writes the controls to a file
 * without touching it. The controls start out empty, so FillFrom has to run before the dialog is
 * shown.
 */
#include "params/ui/project_dialog.h"

#include "params/stored_text.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/save_dialog.h"
#include "shell/ui/localize_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ignova {
namespace {

// The dialog shows cylinders 1 to 4 (elements 0 to 3).
constexpr int kDialogCylinders = 4;
constexpr const char* kProjectFilter = "Ignova project|*.capr";

// A switch is ticked when its value is a number above 0; a value that is no number shows it cleared.
bool SwitchOn(const Variant& v) { return v.NumberOr(0.0) > 0.0; }

// Resolves a binding to the field it stands for. A non-null single wins and cylinder is then
// ignored; otherwise perCylinder must be set, and cylinder is the zero-based element. With single
// null, CylStroke and cylinder 2 this gives the stroke of the third cylinder. The reference points
// into r, so ReadInto can assign through it.
Variant& FieldOf(ZELProjectRecord& r, Variant ZELProjectRecord::*single,
                 ProjectCylinderArray ZELProjectRecord::*perCylinder, int cylinder) {
  return single != nullptr ? r.*single : (r.*perCylinder)[static_cast<size_t>(cylinder)];
}

// The same choice for a record that may not be changed, as FillFrom receives it. Both overloads
// must pick alike, or a control would show one field and store another.
const Variant& FieldOf(const ZELProjectRecord& r, Variant ZELProjectRecord::*single,
                       ProjectCylinderArray ZELProjectRecord::*perCylinder, int cylinder) {
  return single != nullptr ? r.*single : (r.*perCylinder)[static_cast<size_t>(cylinder)];
}

QLabel* Caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// One captioned text box of the general data. The position in the table is the position on the
// screen, and BuildGeneral relies on it for the place of the switches.
struct GeneralText {
  const char* name;
  const char* caption;
  Variant ZELProjectRecord::*field;
};

// One row of the design table. It yields a text box per shown cylinder, all with the same object
// name and told apart by their "index" property.
struct CylinderRow {
  const char* name;
  const char* caption;
  ProjectCylinderArray ZELProjectRecord::*field;
};

}  // namespace

// The Build functions create their group boxes as children of the dialog, so Qt deletes them with
// it and the raw pointers kept in the bindings need no cleanup.
frmZEL_Project::frmZEL_Project(QWidget* parent) : QDialog(parent) {
  setObjectName("frmZEL_Project");
  setWindowTitle("ZEL Projekt Daten");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(BuildGeneral());
  top->addWidget(BuildSensors());
  layout->addLayout(top);
  layout->addWidget(BuildDesign());

  auto* cmdOK = new QPushButton("Ok#50000", this);
  cmdOK->setObjectName("cmdOK");
  // Return pressed in a text box therefore acts as OK and stores the record.
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton("Cancel#50001", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdLoad_ = new QPushButton(QString::fromUtf8("Projektdaten laden ..."), this);
  cmdLoad_->setObjectName("cmdLoad");
  cmdSave_ = new QPushButton(QString::fromUtf8("Projektdaten speichern ..."), this);
  cmdSave_->setObjectName("cmdSave");
  cmdAutoCreate_ = new QPushButton(QString::fromUtf8("Setupdatei neu generieren"), this);
  cmdAutoCreate_->setObjectName("cmdAutoCreate");
  cmdAutoCreate_->setEnabled(false);  // it has no function
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cmdLoad_, cmdSave_, cmdAutoCreate_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);

  // The fields are written straight into the shared record, so what the dialog does not show keeps
  // its value there. Storing comes before accept(), so the record is already up to date when
  // exec() returns.
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    ReadInto(ZELProject());
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connecting by member function pointer needs no Q_OBJECT in the receiving class.
  connect(cmdLoad_, &QPushButton::clicked, this, &frmZEL_Project::Load);
  connect(cmdSave_, &QPushButton::clicked, this, &frmZEL_Project::Save);
  // This comes last because it works on the finished form, with all the controls in place.
  LocalizeForm(this, "#");
}

// Creates a text box and binds it. Callers give either single or perCylinder and pass nullptr for
// the other; the placing in a layout is left to them.
QLineEdit* frmZEL_Project::AddText(QWidget* parent, const char* name, Variant ZELProjectRecord::*single,
                                   ProjectCylinderArray ZELProjectRecord::*perCylinder, int cylinder) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  if (perCylinder != nullptr) box->setProperty("index", cylinder);
  // Without this entry the box would still appear, but FillFrom would leave it blank and ReadInto
  // would drop what is typed into it.
  texts_.push_back({box, single, perCylinder, cylinder});
  return box;
}

// The counterpart of AddText for on/off fields, with the same rule for single and perCylinder. The
// sensor tables pass no caption, since their column headings name the switches.
QCheckBox* frmZEL_Project::AddSwitch(QWidget* parent, const char* name, const QString& caption,
                                     Variant ZELProjectRecord::*single,
                                     ProjectCylinderArray ZELProjectRecord::*perCylinder, int cylinder) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  if (perCylinder != nullptr) box->setProperty("index", cylinder);
  switches_.push_back({box, single, perCylinder, cylinder});
  return box;
}

QWidget* frmZEL_Project::BuildGeneral() {
  auto* frame = new QGroupBox(" Allgemeine Daten   ", this);
  frame->setObjectName("fraGeneral");
  auto* grid = new QGridLayout(frame);
  static const GeneralText kTexts[] = {
      {"txtPLANT", "Anlage :", &ZELProjectRecord::Plant},
      {"txtCOMPRESSION", "Verdichter :", &ZELProjectRecord::Compression},
      {"txtBUILT", "Baujahr :", &ZELProjectRecord::Build},
      {"txtMANUFACTOR", "Hersteller :", &ZELProjectRecord::Manufactor},
      {"txtMODEL", "Modell :", &ZELProjectRecord::Model},
      {"txtNoOfCyl", "Anzahl Zyl. :", &ZELProjectRecord::NoOfCyl},
      {"txtCylArrangement", "Zyl. Anordnung :", &ZELProjectRecord::CylArrangement},
      {"txtComprStages", "Anzahl Verdichtungsstufen :", &ZELProjectRecord::CompressionStages},
      {"txtP_RATIO1", "Druckverhältnis Stufe 1 :", &ZELProjectRecord::P_Ratio1},
      {"txtP_RATIO2", "Druckverhältnis Stufe 2 :", &ZELProjectRecord::P_Ratio2},
      {"txtSERVICE", "Fördermedium :", &ZELProjectRecord::Service},
      {"txtMOLWEIGHT", "Molekulargewicht :", &ZELProjectRecord::MolWeight},
      {"txtDriverType", "Antriebsart :", &ZELProjectRecord::DriverType},
      {"txtRatedSpeed", "Auslegungsdrehzahl :", &ZELProjectRecord::RatedSpeed},
      {"txtOverallFlow", "Gesamtdurchsatz ( Nm³/h) :", &ZELProjectRecord::OverallFlow},
  };
  // The first eight texts take rows 0 to 7. At row 8 the two switches take rows 8 and 9, and the
  // first pressure ratio moves to row 10. A text added before the ratios shifts this split, so the
  // 8 below must change with it.
  int row = 0;
  for (const GeneralText& t : kTexts) {
    if (row == 8) {  // the compression switches stand between the stage count and the pressure ratios
      grid->addWidget(AddSwitch(frame, "chkComprSingle", QString::fromUtf8("Verdichtung einfach :"),
                                &ZELProjectRecord::ComprSingle),
                      row++, 1);
      grid->addWidget(AddSwitch(frame, "chkComprDouble", QString::fromUtf8("Verdichtung zweifach :"),
                                &ZELProjectRecord::ComprDouble),
                      row++, 1);
    }
    grid->addWidget(Caption(frame, QString::fromUtf8(t.caption)), row, 0);
    grid->addWidget(AddText(frame, t.name, t.field), row++, 1);
  }
  return frame;
}

QWidget* frmZEL_Project::BuildDesign() {
  auto* frame = new QGroupBox(" Konstruktionsdaten   ", this);
  frame->setObjectName("fraDesign");
  auto* grid = new QGridLayout(frame);
  static const CylinderRow kRows[] = {
      {"txtCylDiameter", "Durchmesser (mm)", &ZELProjectRecord::CylDiameter},
      {"txtCylStroke", "Hub (mm)", &ZELProjectRecord::CylStroke},
      {"txtCylRodDiameter", "Kolbenstangen Durchmesser (mm)", &ZELProjectRecord::CylRodDiameter},
      {"txtNoOfValvesSuction", "Anzahl Ventile Saug", &ZELProjectRecord::NoOfValvesSuction},
      {"txtNoOfValvesDischarge", "Anzahl Ventile Druck", &ZELProjectRecord::NoOfValvesDischarge},
      {"txtCapacityControl", "Mengenanpassung", &ZELProjectRecord::CapacityControl},
      {"txtCylStrokePerHour_HE", "Verfügbares Hubvolumen pro Stunde Zyl.kopfseitig (m³)",
       &ZELProjectRecord::CylStrokePerHour_HE},
      {"txtCylStrokePerHour_CE", "Verfügbares Hubvolumen pro Stunde Triebwerksseitig (m³)",
       &ZELProjectRecord::CylStrokePerHour_CE},
      {"txtRATED_SuctionMin", "Auslegungsdrücke (bar) Saug MIN", &ZELProjectRecord::SuctionMin},
      {"txtRATED_SuctionMax", "Saug MAX", &ZELProjectRecord::SuctionMax},
      {"txtRATED_DISCHARGE_Min", "Druck MIN", &ZELProjectRecord::RATED_DISCHARGE_Min},
      {"txtRATED_DISCHARGE_Max", "Druck MAX", &ZELProjectRecord::RATED_DISCHARGE_Max},
      {"txtRATED_Ratio", "Ratio", &ZELProjectRecord::RATED_Ratio},
  };
  // Column 0 belongs to the row captions, so element c stands in column c + 1: element 2 is headed
  // "Zyl. 3" and fills column 3.
  for (int c = 0; c < kDialogCylinders; ++c) {
    grid->addWidget(Caption(frame, QString("Zyl. %1").arg(c + 1)), 0, c + 1);
  }
  int row = 1;
  for (const CylinderRow& r : kRows) {
    grid->addWidget(Caption(frame, QString::fromUtf8(r.caption)), row, 0);
    // single is null here, which makes FieldOf take element c of the row's array.
    for (int c = 0; c < kDialogCylinders; ++c) grid->addWidget(AddText(frame, r.name, nullptr, r.field, c), row, c + 1);
    ++row;
  }
  return frame;
}

// Puts two tables into one grid so that their columns line up: the pressure and rod switches
// above, the vibration sensors below.
QWidget* frmZEL_Project::BuildSensors() {
  auto* frame = new QGroupBox(" Geber   ", this);
  frame->setObjectName("fraSensors");
  auto* grid = new QGridLayout(frame);
  grid->addWidget(Caption(frame, "Zyl."), 0, 0);
  grid->addWidget(Caption(frame, "Druck HE"), 0, 1);
  grid->addWidget(Caption(frame, "Druck CE"), 0, 2);
  grid->addWidget(Caption(frame, "Kolbenstange"), 0, 3);
  for (int c = 0; c < kDialogCylinders; ++c) {
    grid->addWidget(Caption(frame, QString::number(c + 1)), c + 1, 0);
    grid->addWidget(AddSwitch(frame, "chkCyl_HE", {}, nullptr, &ZELProjectRecord::Cyl_HE, c), c + 1, 1);
    grid->addWidget(AddSwitch(frame, "chkCyl_CE", {}, nullptr, &ZELProjectRecord::Cyl_CE, c), c + 1, 2);
    grid->addWidget(AddSwitch(frame, "chkCyl_RodDrop", {}, nullptr, &ZELProjectRecord::Cyl_RodDrop, c), c + 1, 3);
  }
  // With four cylinders the upper table uses rows 0 to 4, so the second heading falls on row 5,
  // its sensors on rows 6 to 9 and the stretch on row 10. These rows all follow from
  // kDialogCylinders.
  const int top = kDialogCylinders + 1;
  grid->addWidget(Caption(frame, "Schwingungsgeber"), top, 0);
  grid->addWidget(Caption(frame, "Schwing- geschw."), top, 1);
  grid->addWidget(Caption(frame, "Besch- leungung"), top, 2);
  grid->addWidget(Caption(frame, QString::fromUtf8("Örtliche Lage")), top, 3);
  for (int c = 0; c < kDialogCylinders; ++c) {
    const int row = top + 1 + c;
    grid->addWidget(Caption(frame, QString::number(c + 1)), row, 0);
    grid->addWidget(AddSwitch(frame, "chkVibSensor_Vel", {}, nullptr, &ZELProjectRecord::VibSensor_Vel, c), row, 1);
    grid->addWidget(AddSwitch(frame, "chkVibSensor_Acc", {}, nullptr, &ZELProjectRecord::VibSensor_Acc, c), row, 2);
    grid->addWidget(AddText(frame, "txtVibSensor_Loc", nullptr, &ZELProjectRecord::VibSensor_Loc, c), row, 3);
  }
  grid->setRowStretch(top + 1 + kDialogCylinders, 1);  // the rows stay together at the top
  return frame;
}

// Overwrites what the controls hold, including edits not yet taken over by OK. Fields of the
// record without a control are not shown anywhere.
void frmZEL_Project::FillFrom(const ZELProjectRecord& project) {
  for (const TextField& f : texts_) {
    f.box->setText(QString::fromStdString(TextOf(FieldOf(project, f.single, f.perCylinder, f.cylinder))));
  }
  for (const SwitchField& f : switches_) {
    f.box->setChecked(SwitchOn(FieldOf(project, f.single, f.perCylinder, f.cylinder)));
  }
}

// Nothing is checked or converted here: a number typed as "2,5" is stored as that text and is
// parsed only when a reader asks for its value.
void frmZEL_Project::ReadInto(ZELProjectRecord& project) const {
  for (const TextField& f : texts_) {
    FieldOf(project, f.single, f.perCylinder, f.cylinder) = Variant(f.box->text().toStdString());
  }
  for (const SwitchField& f : switches_) {
    // The conditional yields an int, and the cast makes the stored value an int16. A field that
    // held 2 shows ticked and comes back as 1.
    FieldOf(project, f.single, f.perCylinder, f.cylinder) = Variant(static_cast<int16_t>(f.box->isChecked() ? 1 : 0));
  }
}

// Takes a project file over into the shared record and the controls. This does not wait for OK,
// and a later Cancel does not bring the former record back.
void frmZEL_Project::Load() {
  FileDialogRequest request;
  request.title = "Project load ...";
  request.filter = kProjectFilter;
  request.folder = Settings().SetupPath;
  const std::optional<std::filesystem::path> chosen = UI().ChooseFile(request);
  if (!chosen) return;
  std::optional<ZELProjectRecord> project = ReadProjectFile(*chosen);
  // When no record could be read, the shared record and the controls stay as they were.
  if (!project) return;
  // The whole record is replaced, so fields without a control come from the file too.
  ZELProject() = std::move(*project);
  FillFrom(ZELProject());
}

// Saves what the controls show at this moment, whether or not OK was ever pressed.
void frmZEL_Project::Save() {
  FileDialogRequest request;
  request.save = true;
  request.title = "Project save as ...";
  request.filter = kProjectFilter;
  request.folder = Settings().SetupPath;
  // Given without the dot; it has to agree with the pattern in kProjectFilter, or saved files
  // would not be listed by Load.
  request.defaultExtension = "capr";
  const std::optional<std::filesystem::path> chosen = ChooseFileToSave(request);
  if (!chosen) return;
  // A record of its own takes the controls, so saving leaves ZELProject() unchanged until OK.
  ZELProjectRecord project;
  ReadInto(project);
  WriteProjectFile(*chosen, project);
}

// The result of exec() is not needed, because the OK handler has already stored the fields by
// then.
void frmZEL_Project_Init() {
  frmZEL_Project dialog;
  dialog.FillFrom(ZELProject());
  dialog.exec();
}

}  // namespace ignova
