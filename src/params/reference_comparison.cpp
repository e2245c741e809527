/*
 * Compares the current measurement with a reference by building a working database in FlexPro and
 * showing it. CompareMeasurements checks that both databases exist, then BuildComparison copies
 * them into two folders, adds the template's objects and runs the macro. The other functions
 * supply the paths: the current measurement, the reference to propose, the template that fits the
 * reference and the working database. The chosen reference is kept in an ini file between uses.
 * Problems reach the user as message boxes, and the caller as a CompareOutcome.
 */
#include "params/reference_comparison.h"

#include "params/global_header.h"
#include "params/hooks.h"
#include "params/project_record.h"
#include "params/stored_text.h"
#include "platform/flexpro/flexpro.h"
#include "platform/flexpro/flexpro_stand_in.h"
#include "shell/file_io.h"
#include "shell/instance_lock.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/texts.h"

#include <QRegularExpression>
#include <QString>

namespace ignova {
namespace {

constexpr const char* kTemplateName = "ZEL_Template";
constexpr const char* kMacro = "ZEL";

// The journal that stands for a database of this name.
std::filesystem::path Database(const std::filesystem::path& folder, const std::string& name) {
  return JournalPathOf(folder / (name + ".fpd"));
}

bool DatabaseExists(const std::string& field) {
  if (field.empty()) return false;
  // With the error code a path that cannot be examined counts as missing instead of raising an
  // exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(JournalPathOf(field), ec);
}

// Folder "name" in the working database's root, updated and opened, with the objects of `source` and
// the formula "FileName" holding its path.
void AddMeasurementFolder(FlexProDatabases& databases, FlexProDatabase& working, const std::string& name,
                          const std::string& source) {
  {
    std::unique_ptr<FlexProFolder> root = working.RootFolder();
    std::unique_ptr<FlexProObject> folder = root->Add(name, fpo::kFolder, 0, "", "");
    folder->Call("Update");
    // The copy below goes into the working database's active folder, so the new folder has to be
    // opened before it.
    folder->Call("Open");
  }
  {
    std::unique_ptr<FlexProDatabase> opened = databases.Open(source, 1);
    std::unique_ptr<FlexProFolder> from = opened->RootFolder();
    std::unique_ptr<FlexProSelection> all = from->SelectObjects({".*"});
    std::unique_ptr<FlexProFolder> into = working.ActiveFolder();
    all->Copy(*into, 0, "");
    // The source is closed once its objects are copied; the formula that follows needs only its
    // path.
    opened->Close(0);
  }
  std::unique_ptr<FlexProFolder> current = working.ActiveFolder();
  std::unique_ptr<FlexProObject> formula = current->Add("FileName", fpo::kFormula, 0, "", "");
  formula->Call("Update");
  formula->Set("Formula", CallValue::Text(QuotedPathFormula(source)));
}

// Copies into the root and not the active folder, so the template's objects lie beside the
// "Reference" and "CompareTo" folders instead of inside the one opened last.
void CopyTemplate(FlexProDatabases& databases, FlexProDatabase& working, const std::filesystem::path& templ) {
  std::unique_ptr<FlexProDatabase> opened = databases.Open(templ, 1);
  std::unique_ptr<FlexProFolder> from = opened->RootFolder();
  std::unique_ptr<FlexProSelection> all = from->SelectObjects({".*"});
  std::unique_ptr<FlexProFolder> root = working.RootFolder();
  all->Copy(*root, 0, "");
  opened->Close(0);
}

// A failing macro is reported but does not end the comparison: the caller goes on to show the
// window with the data copied so far. Exceptions other than FlexProError pass through.
void RunComparisonMacro(FlexProApplication& app) {
  try {
    app.RunMacro(kMacro);
  } catch (const FlexProError&) {
    MsgBox("Error running Macro *ZEL* in Flexpro ?", MsgButtons::Ok);
  }
}

// Steps 3 to 12: FlexPro's application object is released last, which leaves FlexPro open (and has the
// stand-in write the working database's journal; a journal that could not be written fails the
// comparison).
void BuildComparison(const std::string& current, const std::string& reference) {
  std::unique_ptr<FlexProApplication> app = CreateFlexProApplication();
  // The settings' names are the stand-in's: hidden while it is filled, no questions asked, its folder.
  app->Set("Visible", CallValue::Bool(false));
  app->Set("BatchMode", CallValue::Bool(true));
  app->Set("DefaultFolder", CallValue::Text(RuntimeFolder().string()));
  app->Set("RecalcMode", CallValue::Int32(0));
  {
    // The inner block releases the database objects before the application object is reset further
    // down.
    std::unique_ptr<FlexProDatabases> databases = app->Databases();
    databases->CloseAll();
    // The order matters: the database added here is the one ActiveDatabase returns next, and it
    // gets its name before anything is copied into it.
    databases->Add();
    std::unique_ptr<FlexProDatabase> working = app->ActiveDatabase();
    working->SaveAs(WorkingDatabase(), 1);
    AddMeasurementFolder(*databases, *working, "Reference", reference);
    AddMeasurementFolder(*databases, *working, "CompareTo", current);
    CopyTemplate(*databases, *working, ComparisonTemplate(reference));
    // The macro runs last, when both folders and the template's objects are in place.
    RunComparisonMacro(*app);
  }
  app->Set("RefreshMode", CallValue::Int32(2));
  app->Set("RefreshMode", CallValue::Int32(3));
  {
    std::unique_ptr<FlexProObject> window = app->Window();
    window->Set("WindowState", CallValue::Int32(3));
  }
  app->Set("Visible", CallValue::Bool(true));
  // The working database is written at the release; without it there is no comparison to look at.
  app.reset();
  // This can be asked only after the reset, because the journal is written during the release.
  const std::string& writeError = FlexProStandIn().LastWriteError();
  if (!writeError.empty()) {
    throw FlexProError(GetText(64907, WorkingDatabase().string(), SystemReasonOf(writeError)));
  }
}

}  // namespace

// A header without a data folder (an old or damaged file) uses the data folder in force rather than the
// working directory.
std::filesystem::path ComparisonIni() {
  const std::filesystem::path base = StoredPath(GlobalHeader().BasePath);
  return (base.empty() ? ParamHooks().dataPath() : base) / "ZEL.ini";
}

// Proposes the remembered reference if its path still exists, otherwise the project's default. The
// default is not checked here; CompareMeasurements reports it if it is missing.
std::string InitialReference() {
  const std::string last = ReadIni(ComparisonIni(), "ZEL", "ReferenceFile", "empty");
  std::error_code ec;
  if (std::filesystem::exists(last, ec)) return last;
  return TextOf(ZELProject().DefaultReferenceFile);
}

// Only builds the path from the export folder and the current file's title; whether a database
// stands there is checked when the comparison starts.
std::string CurrentMeasurement() {
  return Database(StoredPath(GlobalHeader().BaseExportPath), Program().CurrentFileTitle).string();
}

void RememberReference(const std::string& reference) { WriteIni(ComparisonIni(), "ZEL", "ReferenceFile", reference); }

// Looks for a template in the folder that holds the reference's export folder, so a reference from
// another data folder can bring its own. Without an export folder in the path, or without a
// template there, the program folder's path is returned unchecked.
std::filesystem::path ComparisonTemplate(const std::string& reference) {
  static const QRegularExpression kExportFolder(R"([\\/]export[\\/])", QRegularExpression::CaseInsensitiveOption);
  const QString path = QString::fromStdString(reference);
  QRegularExpressionMatch last;
  // Keeps the last match, so the innermost export folder counts, in either case and with either
  // slash. For C:\a\export\b\Export\m.fpd the template is sought in C:\a\export\b, since the match
  // includes the separator before the name.
  for (auto it = kExportFolder.globalMatch(path); it.hasNext();) last = it.next();
  if (last.hasMatch()) {
    const std::filesystem::path beside = Database(path.left(last.capturedStart()).toStdString(), kTemplateName);
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec)) return beside;
  }
  return Database(Program().ProgramFolder, kTemplateName);
}

// The name is fixed, so each comparison uses the same working database; the save, the error text
// and the final message all take the path from here.
std::filesystem::path WorkingDatabase() { return Database(RuntimeFolder(), "temp~"); }

std::string QuotedPathFormula(const std::string& path) {
  std::string text = "\"";
  // A quote inside the text is doubled so that it does not end the formula's string early: a"b
  // becomes "a""b".
  for (const char c : path) text += c == '"' ? std::string("\"\"") : std::string(1, c);
  return text + "\"";
}

// The current measurement is checked first, so if both are missing only that one is reported.
// FlexPro is not started until both checks have passed.
CompareOutcome CompareMeasurements(const std::string& current, const std::string& reference) {
  if (!DatabaseExists(current)) {
    MsgBox("aktuelle Datei existiert nicht ? Vergleich nicht möglich !", MsgButtons::Ok);
    return CompareOutcome::CurrentMissing;
  }
  if (!DatabaseExists(reference)) {
    MsgBox("Referenzdatei existiert nicht ? Vergleich nicht möglich !", MsgButtons::Ok);
    return CompareOutcome::ReferenceMissing;
  }
  try {
    // A std::exception from the build ends here as a message box and FlexProFailed, so the caller
    // needs only the outcome.
    BuildComparison(current, reference);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::Exclamation, kComparisonTitle);
    return CompareOutcome::FlexProFailed;
  }
  // The message hook is optional and therefore tested before the call; the outcome is the same
  // without it.
  if (ParamHooks().addMessage) ParamHooks().addMessage(GetText(64050) + WorkingDatabase().string(), true);
  return CompareOutcome::Compared;
}

}  // namespace ignova
