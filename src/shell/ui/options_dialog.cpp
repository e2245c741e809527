/*
 * Runs the modal options dialog: it shows the program's settings, lets the user change them, and
 * on OK writes them to the ini files and puts them in force. frmOptionen_Init builds the dialog,
 * calls Fill to load the controls from Settings() and the program's ini file, and then executes
 * it. While Fill runs, filling_ silences the handlers that react to ticked boxes. OK goes through
 * SaveData, which works on a copy of the settings and replaces the shared ones after the files are
 * written; when it returns false the dialog stays open.
 */
#include "shell/ui/options_dialog.h"

#include "shell/dialog_hooks.h"
#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/option_folders.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/settings_write_failures.h"
#include "shell/startup.h"
#include "shell/status_bar.h"
#include "shell/texts.h"
#include "shell/ui/localize_form.h"
#include "shell/utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace ignova {
namespace {

// Prefix of the source text handed to HandleError, followed there by the name of the failing step.
constexpr const char* kSource = "frmOptionen";
// A zero-based position in kAuxOutputs, so the two must change together.
constexpr int kCaSignalPosition = 5;  // "CA-Signal ( if CASensor-Mode )"
constexpr const char* kNeedsFirmware = " ( needs latest Spectrum firmware/drivers )";

// The order is part of the file format: SaveData writes the list position, not the text, so moving
// an entry would change the meaning of positions already stored.
const char* const kAuxOutputs[] = {"Off",
                                   "Low",
                                   "High",
                                   "CDM-Signal ( if CDM-Mode )",
                                   "OT-Signal ( if CDM-Mode )",
                                   "CA-Signal ( if CASensor-Mode )",
                                   "TRG ( as used internal )",
                                   "CLK ( as used internal )",
                                   "CA60 ( filled 60-2 )",
                                   "CAGap ( 60-2 gap only )"};

template <typename W>
W* Named(W* widget, const char* name) {
  // Returning the pointer with its own type lets a widget be created, named and assigned or placed
  // in a layout in one expression.
  widget->setObjectName(name);
  return widget;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  return Named(new QCheckBox(QString::fromUtf8(caption), parent), name);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// Two notations for a switch in the ini file: Bit writes 1 for on, while Flag writes -1 and is
// used for the two SynCheck keys.
std::string Bit(bool on) { return on ? "1" : "0"; }
std::string Flag(bool on) { return on ? "-1" : "0"; }

bool SameIgnoringCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::string ReadOption(const char* key, const char* def) { return ReadIni(Program().ProgIni, "Options", key, def); }

// The bytes a file had before (or no file at all).
void PutBack(const std::filesystem::path& file, const std::optional<std::string>& bytes) {
  if (bytes) {
    WriteWholeFile(file, *bytes);
  } else {
    // The error code overload keeps a failed removal from throwing while SaveData is already
    // handling a failed write.
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
}

// A stored list position: 0 to 9, anything else "Off".
int AuxPosition(const std::string& stored) {
  // The result is also a valid index for the combo box: a stored 12 or -1 selects entry 0 instead
  // of leaving the list without a selection.
  const int position = WholeNumberOrZero(stored);
  return position >= 0 && position < static_cast<int>(std::size(kAuxOutputs)) ? position : 0;
}

// The language files of the "Scripts" folder, sorted by name without letter case, without ".lng".
QStringList LanguageEntries() {
  QDir scripts(Q((Program().ProgramFolder / "Scripts").string()));
  QStringList files = scripts.entryList({"*.lng"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  // The name filter guarantees that the last four characters are the extension, in whatever letter
  // case it is written.
  for (QString& name : files) name.chop(4);
  return files;
}

}  // namespace

frmOptionen::frmOptionen(QWidget* parent) : QDialog(parent) {
  setObjectName("frmOptionen");
  setWindowTitle("License#9");
  // The controls have to exist before LocalizeForm goes over the form. Their captions carry a text
  // number after "#", as in "Cancel#50001". The values are not loaded here; that is left to Fill.
  BuildControls();
  LocalizeForm(this, "#");
}

frmOptionen::~frmOptionen() = default;

void frmOptionen::BuildControls() {
  auto* folders = Named(new QGroupBox(this), "fraPaths");
  auto* grid = new QGridLayout(folders);
  // Adds one row with label, edit box and browse button. The box parameter refers to a member
  // pointer of the dialog, and the click handler keeps using that member after this function has
  // returned, so a local pointer must not be passed. The dummy name and extension are kept as bare
  // pointers and must be string literals or live as long as the dialog.
  const auto folderRow = [&](int row, const char* labelName, const char* caption, const char* boxName,
                             const char* buttonName, QLineEdit*& box, const char* dummy, const char* extension) {
    grid->addWidget(Named(new QLabel(caption, folders), labelName), row, 0);
    box = Named(new QLineEdit(folders), boxName);
    grid->addWidget(box, row, 1);
    auto* button = Named(new QPushButton("...", folders), buttonName);
    button->setFixedWidth(32);
    grid->addWidget(button, row, 2);
    connect(button, &QPushButton::clicked, this, [this, &box, dummy, extension] { PickFolder(box, dummy, extension); });
  };
  folderRow(0, "lblDefSetup", "Setup Path :#61015", "txtDefaultSetupPath", "cmdGetDefSetup", txtDefaultSetupPath_,
            "dummy.cap", ".cap");
  folderRow(1, "lblDefData", "Data Path :#61016", "txtDefaultDataPath", "cmdDefData", txtDefaultDataPath_, "dummy.cad",
            ".cad");
  folderRow(2, "lblDefExport", "Export Path :#61017", "txtDefaultExportPath", "cmdDefExport", txtDefaultExportPath_,
            "dummy.asc", ".asc");
  chkWindowsUserSettings_ = Check(folders, "chkWindowsUserSettings",
                                  "read path settings from windows-username(username.ini)#61063");
  grid->addWidget(chkWindowsUserSettings_, 3, 0, 1, 3);

  chkAutoSaveScope_ = Check(this, "chkAutoSaveScope", "save data automatically with stop SCOPE#61061");
  chkAutoSaveStream_ = Check(this, "chkAutoSaveStream", "save data automatically with stop STREAM#61062");
  chkDoExportOnStore_ = Check(this, "chkDoExportOnStore",
                              "Auto export on store data ( applies only for Measure mode, not for Analyze )#61013");
  chkExportAverageOnly_ = Check(this, "chkExportAverageOnly", "Export always cycles average#60995");
  chkXaxe_ExportType_ = Check(this, "chkXaxe_ExportType",
                              "Export crankangle cycle by cycle  ( e.g. -30 .. 90; -30 .. 90; ... )#60996");
  chkHeaderExport_ = Check(this, "chkHeaderExport", "Export header and engine parameters#61059");
  chkLoadGlobalHeaderWithSetup_ = Check(this, "chkLoadGlobalHeaderWithSetup", "Load header with parameter#61005");
  chkBlockAveOnDemand_ = Check(this, "chkBlockAveOnDemand", "calc cycle average only if needed#61067");
  ChkStatusMeldungen_ = Check(this, "ChkStatusMeldungen", "Show status#61014");
  cboPhaseShift_ = Named(new QComboBox(this), "cboPhaseShift");
  chkPhaseShiftHalfCycle_ = Check(this, "chkPhaseShiftHalfCycle", "Shift and check for half rev (60-2/60-2)");
  chkAnalog60_2Corr_ = Check(this, "chkAnalog60_2Corr",
                             "60-2 correction, must have Aux2 connected to Channel AI7 and +/-5V input range");
  chkDigital60_2Corr_ = Check(this, "chkDigital60_2Corr", "60-2 correction with internal digital information");
  chkInvert60m2_ = Check(this, "chkInvert60m2", "60-2 invert signal");
  lblSpecOutA_ = Named(new QLabel("Spectrum Aux1 :", this), "lblSpecOutA");
  cbSpecOutA_ = Named(new QComboBox(this), "cbSpecOutA");
  chkSpecOutAInvert_ = Check(this, "chkSpecOutAInvert", "Invert#61018");
  lblSpecOutB_ = Named(new QLabel("Spectrum Aux2 :", this), "lblSpecOutB");
  cbSpecOutB_ = Named(new QComboBox(this), "cbSpecOutB");
  chkSpecOutBInvert_ = Check(this, "chkSpecOutBInvert", "Invert#61018");
  // Both lists get the same entries, so a position means the same output in either of them.
  for (QComboBox* list : {cbSpecOutA_, cbSpecOutB_}) {
    for (const char* entry : kAuxOutputs) list->addItem(entry);
  }
  cboLanguage_ = Named(new QComboBox(this), "cboLanguage");
  chkDebugMode_ = Check(this, "chkDebugMode", "DEBUG informations");
  chkDebugTachyx_ = Check(this, "chkDebugTachyx", "DEBUG CrankAngle CPU");
  // The hidden switch for the debug boxes: a caption-less spot in the top-left corner.
  lblProgrammer_ = Named(new QLabel(this), "lblProgrammer");
  // The label is left out of the layout and keeps this fixed place of 57 by 17 pixels. Its
  // double-click arrives in eventFilter.
  lblProgrammer_->setGeometry(0, 0, 57, 17);
  lblProgrammer_->installEventFilter(this);
  cmdOK_ = Named(new QPushButton("Ok#50000", this), "cmdOK");
  cmdCancel_ = Named(new QPushButton("Cancel#50001", this), "cmdCancel");
  cmdOK_->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 20, 16, 12);
  layout->addWidget(folders);
  for (QCheckBox* box : {chkAutoSaveScope_, chkAutoSaveStream_, chkDoExportOnStore_, chkExportAverageOnly_,
                         chkXaxe_ExportType_, chkHeaderExport_, chkLoadGlobalHeaderWithSetup_, chkBlockAveOnDemand_,
                         ChkStatusMeldungen_}) {
    layout->addWidget(box);
  }
  auto* phase = new QHBoxLayout;
  phase->addWidget(Named(new QLabel("Phase-shift :#60816", this), "Label2"));
  phase->addWidget(cboPhaseShift_, 1);
  layout->addLayout(phase);
  layout->addWidget(chkPhaseShiftHalfCycle_);
  auto* spectrum = new QGridLayout;
  spectrum->addWidget(chkAnalog60_2Corr_, 0, 0, 1, 3);
  spectrum->addWidget(chkDigital60_2Corr_, 1, 0, 1, 3);
  spectrum->addWidget(chkInvert60m2_, 2, 0, 1, 3);
  spectrum->addWidget(lblSpecOutA_, 3, 0);
  spectrum->addWidget(cbSpecOutA_, 3, 1);
  spectrum->addWidget(chkSpecOutAInvert_, 3, 2);
  spectrum->addWidget(lblSpecOutB_, 4, 0);
  spectrum->addWidget(cbSpecOutB_, 4, 1);
  spectrum->addWidget(chkSpecOutBInvert_, 4, 2);
  layout->addLayout(spectrum);
  auto* language = new QHBoxLayout;
  language->addWidget(Named(new QLabel("Language :#61058", this), "Label1"));
  language->addWidget(cboLanguage_, 1);
  layout->addLayout(language);
  layout->addWidget(chkDebugMode_);
  layout->addWidget(chkDebugTachyx_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel_);
  layout->addLayout(buttons);
  // Widgets created after the label would otherwise lie above it and could take the double-click,
  // so it is raised once all of them exist.
  lblProgrammer_->raise();

  // The toggled signal fires for setChecked as well as for a click, which is why these three
  // handlers test filling_ first.
  connect(chkAnalog60_2Corr_, &QCheckBox::toggled, this, &frmOptionen::OnAnalogCorrection);
  connect(chkDigital60_2Corr_, &QCheckBox::toggled, this, &frmOptionen::OnDigitalCorrection);
  connect(chkWindowsUserSettings_, &QCheckBox::toggled, this, [this] { OnPerUserFolders(); });
  // The dialog closes only when SaveData reports success; after a failed write the entries are
  // still there to be tried again.
  connect(cmdOK_, &QPushButton::clicked, this, [this] {
    if (SaveData()) accept();
  });
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void frmOptionen::Fill() {
  // Stored values must appear as they are. Without this flag, ticking the analog correction below
  // would overwrite the Aux2 position just loaded, and ticking the per-user box would replace the
  // folders.
  filling_ = true;
  const ProgramSettings& s = Settings();
  // These six options come straight from the program's ini file, while the rest of the boxes
  // follow the settings in memory. A missing key counts as on here and as off or position 0 for
  // the other five.
  ChkStatusMeldungen_->setChecked(WholeNumberOrZero(ReadOption("ShowStatusMeldungen", "1")) != 0);
  chkPhaseShiftHalfCycle_->setChecked(WholeNumberOrZero(ReadOption("PhaseShiftHalfCycle", "0")) != 0);
  cbSpecOutA_->setCurrentIndex(AuxPosition(ReadOption("SpectrumOutAOpt", "0")));
  chkSpecOutAInvert_->setChecked(WholeNumberOrZero(ReadOption("SpectrumOutAInvert", "0")) != 0);
  cbSpecOutB_->setCurrentIndex(AuxPosition(ReadOption("SpectrumOutBOpt", "0")));
  chkSpecOutBInvert_->setChecked(WholeNumberOrZero(ReadOption("SpectrumOutBInvert", "0")) != 0);

  chkHeaderExport_->setChecked(s.HeaderExport);
  chkXaxe_ExportType_->setChecked(s.ExportCycleByCycle);
  chkExportAverageOnly_->setChecked(s.ExportAverageOnly);
  chkAutoSaveScope_->setChecked(s.AutoSaveScope);
  chkAutoSaveStream_->setChecked(s.AutoSaveStream);
  chkWindowsUserSettings_->setChecked(s.UseWinUser);
  chkDebugMode_->setChecked(s.DebugMode);
  chkDebugTachyx_->setChecked(s.TXDebug);
  chkBlockAveOnDemand_->setChecked(s.BlockAveOnDemand);
  // The debug boxes stay out of sight unless debugging is on. With TXDebug alone, just the second
  // box appears.
  chkDebugMode_->setVisible(s.DebugMode);
  chkDebugTachyx_->setVisible(s.DebugMode || s.TXDebug);

  cboPhaseShift_->clear();
  // The order matters: position 1 stands for SynCheckAlways, 2 for SynCheckNever and 0 for
  // neither, and SaveData decodes the same positions. If both settings are on, SynCheckAlways
  // wins.
  for (int id : {60815, 60813, 60814}) cboPhaseShift_->addItem(Q(GetText(id)));
  cboPhaseShift_->setCurrentIndex(s.SynCheckAlways ? 1 : s.SynCheckNever ? 2 : 0);

  txtDefaultSetupPath_->setText(Q(s.SetupPath.string()));
  txtDefaultDataPath_->setText(Q(s.DataPath.string()));
  txtDefaultExportPath_->setText(Q(s.ExportPath.string()));

  // Debug mode shows these controls whatever the hardware. Hiding them does not exclude them from
  // saving: SaveData still reads and writes their values.
  const bool spectrumShown = (s.ADType == "SPECTRUM" && !Program().TachyxActive) || s.DebugMode;
  for (QWidget* w : std::initializer_list<QWidget*>{cbSpecOutA_, cbSpecOutB_, lblSpecOutA_, lblSpecOutB_,
                                                     chkSpecOutAInvert_, chkSpecOutBInvert_, chkAnalog60_2Corr_,
                                                     chkDigital60_2Corr_, chkInvert60m2_}) {
    w->setVisible(spectrumShown);
  }
  // A channel limit of 0 disables the two digital boxes and adds the firmware remark to their
  // captions. The remark is appended to the present text, so Fill is meant to run once per dialog;
  // frmOptionen_Init creates a new dialog each time.
  const bool digitalOffered = DialogHook().boardChannelLimit() != 0;
  for (QCheckBox* box : {chkDigital60_2Corr_, chkInvert60m2_}) {
    box->setEnabled(digitalOffered);
    if (!digitalOffered) box->setText(box->text() + kNeedsFirmware);
  }

  chkLoadGlobalHeaderWithSetup_->setChecked(s.HeaderLoadWithSetup);
  chkDoExportOnStore_->setChecked(s.AutoExportActive != 0);
  FillLanguages();
  // The title depends on the per-user box, which has been set above.
  ApplyCaption();
  chkAnalog60_2Corr_->setChecked(s.Analog60_2Corr);
  chkDigital60_2Corr_->setChecked(s.Digital60_2Corr);
  chkInvert60m2_->setChecked(s.Invert60_2);
  filling_ = false;
}

void frmOptionen::FillLanguages() {
  cboLanguage_->clear();
  cboLanguage_->addItem("Default");
  // "Default" is the fallback and stays selected when no language file matches the setting in
  // force.
  cboLanguage_->setCurrentIndex(0);
  const QString inForce = Q(Settings().LanguageFile);
  for (const QString& entry : LanguageEntries()) {
    cboLanguage_->addItem(entry);
    // The entry was just appended, so its position is the count less one. Letter case is ignored,
    // so "german" in the settings finds a file named "German.lng".
    if (SameIgnoringCase(entry, inForce)) cboLanguage_->setCurrentIndex(cboLanguage_->count() - 1);
  }
}

void frmOptionen::ApplyCaption() {
  // Text 9 is the same one the constructor names in "License#9". With per-user folders the Windows
  // user name and a colon go in front of it.
  const std::string license = GetText(9);
  setWindowTitle(Q(chkWindowsUserSettings_->isChecked() ? Program().WinUserName + ": " + license : license));
}

void frmOptionen::OnAnalogCorrection(bool checked) {
  // Unticking changes nothing else, so the Aux2 output keeps its position when the correction is
  // switched off. The same test ends the chain when the two corrections untick each other.
  if (filling_ || !checked) return;
  chkDigital60_2Corr_->setChecked(false);
  // The analog correction needs the CA signal on Aux2, not inverted. SaveData sets both again,
  // because the user can still change them after ticking the box.
  cbSpecOutB_->setCurrentIndex(kCaSignalPosition);
  chkSpecOutBInvert_->setChecked(false);
}

void frmOptionen::OnDigitalCorrection(bool checked) {
  if (filling_ || !checked) return;
  chkAnalog60_2Corr_->setChecked(false);
}

void frmOptionen::OnPerUserFolders() {
  if (filling_) return;
  ApplyCaption();
  try {
    // All three folders are fetched before the first box changes, so a failure here leaves the
    // texts as they were. On success, folders typed by hand are replaced.
    const OptionFolders f = FoldersForPerUserBox(chkWindowsUserSettings_->isChecked());
    txtDefaultSetupPath_->setText(Q(f.setup.string()));
    txtDefaultDataPath_->setText(Q(f.data.string()));
    txtDefaultExportPath_->setText(Q(f.exportFolder.string()));
  } catch (const std::exception& e) {
    HandleError(std::string(kSource) + " chkWindowsUserSettings_Click", e);
  }
}

void frmOptionen::PickFolder(QLineEdit* box, const char* dummyName, const char* extension) {
  FileDialogRequest request;
  // A folder is chosen by way of a file dialog in its save form, prefilled with a dummy name such
  // as "dummy.cap". Of the chosen path just the folder part reaches the edit box; no file is
  // written here.
  request.save = true;
  request.fileName = dummyName;
  request.folder = S(box->text());
  // For ".cap" this gives "*.cap|*.cap", the description and the pattern being the same.
  request.filter = std::string("*") + extension + "|*" + extension;
  const std::optional<std::filesystem::path> chosen = UI().ChooseFile(request);
  if (!chosen) return;
  const QString name = Q(chosen->string());
  // A path without the extension in it leaves the box unchanged.
  if (!name.contains(extension, Qt::CaseInsensitive)) return;
  box->setText(Q(StripFileName(chosen->string())));
}

// Reads the controls into the copy s and into two lists of ini values, prog for the program's file
// and user for the per-user file. Nothing is written until both lists are complete. The result is
// false when a file could not be written, and true once the new settings are in force.
bool frmOptionen::SaveData() {
  // The settings as OK leaves them. They are taken over only when the files were written, so a failed
  // write leaves the program as it was and the dialog open for another OK or Cancel.
  ProgramSettings s = Settings();
  const std::filesystem::path program = Program().ProgramFolder;
  try {
    // The data folder must be settled before the export folder, whose default is "Export" inside
    // it.
    s.DataPath = FolderInForce(S(txtDefaultDataPath_->text()), s.DataPath, program / "Data");
    s.SetupPath = FolderInForce(S(txtDefaultSetupPath_->text()), s.SetupPath, program / "Setups");
    s.ExportPath = FolderInForce(S(txtDefaultExportPath_->text()), s.ExportPath, s.DataPath / "Export");
  } catch (const std::exception& e) {
    // A default folder that cannot be created: the settings keep what they had; the keys are written.
    HandleError(std::string(kSource) + " SaveData", e);
  }
  std::vector<IniValue> prog;
  std::vector<IniValue> user;
  const auto write = [&prog](const char* section, const char* key, std::string value) {
    prog.push_back({section, key, std::move(value)});
  };
  s.ShowStatusMessages = ChkStatusMeldungen_->isChecked();
  write("Settings", "Analog60_2Corr", Bit(chkAnalog60_2Corr_->isChecked()));
  s.PhaseShiftHalfCycle = chkPhaseShiftHalfCycle_->isChecked();
  write("Options", "PhaseShiftHalfCycle", Bit(s.PhaseShiftHalfCycle));
  s.Analog60_2Corr = chkAnalog60_2Corr_->isChecked();
  // This has to happen before the Aux2 position and its invert box are written further down, so
  // that the file gets the forced values too. They also show in the dialog if it stays open.
  if (s.Analog60_2Corr) {
    cbSpecOutB_->setCurrentIndex(kCaSignalPosition);
    chkSpecOutBInvert_->setChecked(false);
  }
  // The file records the tick itself, while the running settings take the correction only if the
  // box is enabled. A ticked but disabled box thus writes 1 and leaves the correction off. The
  // invert box below works the same way.
  write("Settings", "Digital60_2Corr", Bit(chkDigital60_2Corr_->isChecked()));
  s.Digital60_2Corr = chkDigital60_2Corr_->isChecked() && chkDigital60_2Corr_->isEnabled();
  write("Settings", "Invert60_2", Bit(chkInvert60m2_->isChecked()));
  s.Invert60_2 = chkInvert60m2_->isChecked() && chkInvert60m2_->isEnabled();
  write("Options", "ShowStatusMeldungen", Bit(ChkStatusMeldungen_->isChecked()));
  write("Options", "SpectrumOutAOpt", std::to_string(cbSpecOutA_->currentIndex()));
  write("Options", "SpectrumOutAInvert", Bit(chkSpecOutAInvert_->isChecked()));
  write("Options", "SpectrumOutBOpt", std::to_string(cbSpecOutB_->currentIndex()));
  write("Options", "SpectrumOutBInvert", Bit(chkSpecOutBInvert_->isChecked()));
  // With per-user folders on, the shared folder keys are not touched; the folders go to the user's
  // file under their own keys instead.
  if (!chkWindowsUserSettings_->isChecked()) {
    write("Options", "DefaultSetupPath", s.SetupPath.string());
    write("Options", "DefaultDataPath", s.DataPath.string());
    write("Options", "DefaultExportPath", s.ExportPath.string());
  }
  s.AutoExportActive = chkDoExportOnStore_->isChecked() ? 1 : 0;
  write("Options", "AutoExportActive", std::to_string(s.AutoExportActive));
  s.DebugMode = chkDebugMode_->isChecked();
  write("Options", "DebugMode", Bit(s.DebugMode));
  s.TXDebug = chkDebugTachyx_->isChecked();
  write("Options", "TXDebug", Bit(s.TXDebug));
  const QString language = cboLanguage_->currentText();
  // The key is written only for a real change, so "german" and "German" count as equal. If the
  // language in force has no file any more, the list stands on "Default", and OK then counts as a
  // change.
  const bool languageChanged = !SameIgnoringCase(language, Q(s.LanguageFile));
  if (languageChanged) {
    s.LanguageFile = S(language);
    write("Options", "LanguageFile", s.LanguageFile);
  }
  // Ties an ini key to its settings member and its check box, so the loop below updates the
  // setting and the file value from one reading. The key texts are independent of the member
  // names, as "ExportCycleByCylce" shows, and altering one changes what is stored in the file.
  struct Flag16 {
    const char* key;
    bool ProgramSettings::*flag;
    QCheckBox* box;
  };
  for (const Flag16& f : {Flag16{"HeaderLoadWithSetup", &ProgramSettings::HeaderLoadWithSetup,
                                 chkLoadGlobalHeaderWithSetup_},
                          Flag16{"HeaderExport", &ProgramSettings::HeaderExport, chkHeaderExport_},
                          Flag16{"ExportCycleByCylce", &ProgramSettings::ExportCycleByCycle, chkXaxe_ExportType_},
                          Flag16{"ExportAverageOnly", &ProgramSettings::ExportAverageOnly, chkExportAverageOnly_},
                          Flag16{"AutoSaveScope", &ProgramSettings::AutoSaveScope, chkAutoSaveScope_},
                          Flag16{"AutoSaveStream", &ProgramSettings::AutoSaveStream, chkAutoSaveStream_},
                          Flag16{"BlockAveOnDemand", &ProgramSettings::BlockAveOnDemand, chkBlockAveOnDemand_}}) {
    s.*f.flag = f.box->isChecked();
    write("Settings", f.key, Bit(s.*f.flag));
  }
  // Compared before the next line overwrites the old value; the result decides at the end whether
  // the set-up is loaded again.
  const bool perUserChanged = s.UseWinUser != chkWindowsUserSettings_->isChecked();
  s.UseWinUser = chkWindowsUserSettings_->isChecked();
  write("Settings", "UseWinUser", Bit(s.UseWinUser));
  // Outside per-user mode this list stays empty, which tells the writing step below that just one
  // file is involved.
  if (s.UseWinUser) {
    user.push_back({"Settings", "UserDefaultSetupPath", s.SetupPath.string()});
    user.push_back({"Settings", "UserDefaultDataPath", s.DataPath.string()});
    user.push_back({"Settings", "UserDefaultExportPath", s.ExportPath.string()});
  }
  // Position 0 leaves both flags off, and the list cannot turn on both. Position 1 stores -1 for
  // SynCheckAlways and 0 for SynCheckNever.
  s.SynCheckAlways = cboPhaseShift_->currentIndex() == 1;
  write("Settings", "SynCheckAlways", Flag(s.SynCheckAlways));
  s.SynCheckNever = cboPhaseShift_->currentIndex() == 2;
  write("Settings", "SynCheckNever", Flag(s.SynCheckNever));

  // Each file is written whole or not at all, and the per-user file is put back when "Ignova.ini" fails
  // after it, so that a failed OK leaves both files as they were.
  SettingsWriteOccasion occasion(SettingsWriteTelling::MessageBox);
  if (!user.empty()) {
    // The old contents must be read before the write replaces them. If this first write fails
    // there is nothing to undo; if the second fails, PutBack restores these bytes or removes a
    // file that was not there before.
    const std::optional<std::string> userBefore = ReadWholeFile(Program().UserIni);
    if (!WriteIniValues(Program().UserIni, user)) return false;
    if (!WriteIniValues(Program().ProgIni, prog)) {
      PutBack(Program().UserIni, userBefore);
      return false;
    }
  } else if (!WriteIniValues(Program().ProgIni, prog)) {
    return false;
  }
  // The new settings take effect before the set-up is loaded below, so that the load finds the new
  // folders in force.
  Settings() = s;
  if (languageChanged) MsgBox("To make the new Language active, please restart the Ignova Software !", MsgButtons::Ok);
  // The set-up of the folder now in force, as start-up loads it (with the store question for unsaved
  // measured cycles).
  if (perUserChanged && Startup().LoadAutosave) Startup().LoadAutosave();
  return true;
}

bool frmOptionen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblProgrammer_ && event->type() == QEvent::MouseButtonDblClick) {
    // The first box decides for both, so they end up alike: if TXDebug alone had made the second
    // one visible, the first double-click shows both and the next hides both. isHidden reports the
    // box's own state, not whether the dialog is on screen.
    const bool show = chkDebugMode_->isHidden();
    chkDebugMode_->setVisible(show);
    chkDebugTachyx_->setVisible(show);
    // The double-click is consumed; other events go on to the base class.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmOptionen_Init() {
  {
    // The inner block destroys the dialog before the status bar is refreshed. The result of exec
    // is not needed, since SaveData has already applied the settings on OK.
    frmOptionen dialog;
    dialog.Fill();
    dialog.exec();
  }
  // Runs after Cancel as well as after OK. A failure is reported here and does not reach the
  // caller.
  try {
    UpdateStatusBar();
  } catch (const std::exception& e) {
    HandleError(std::string(kSource) + " Form_Unload", e);
  }
}

}  // namespace ignova
