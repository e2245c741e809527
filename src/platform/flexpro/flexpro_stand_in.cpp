/*
 * Imitates FlexPro in memory and records what is asked of it in one journal per session. Handles
 * carry only a kind and ids; databases, folders, selections and armed faults live in the single
 * FlexProInstallation, so handles with the same id see the same state. Saving merely marks a
 * database, and releasing the application writes the journal for each marked one. Opening a
 * database later reads such a journal and rebuilds the names in its root folder from the recorded
 * calls.
 */
#include "platform/flexpro/flexpro_stand_in.h"

#include "shell/file_io.h"

#include <algorithm>
#include <regex>

namespace ignova {
namespace {

constexpr const char* kDatabaseEnding = ".fpd";
constexpr const char* kJournalEnding = ".fpcalls.jsonl";

FlexProInstallation& S() { return FlexProStandIn(); }

// Folder ids begin with the database id: "Database 1" has the root "Database 1:\". Copy relies on
// this form to find the database of a folder.
std::string RootOf(const std::string& database) { return database + ":\\"; }

// The root already ends in a backslash, a subfolder does not: "Data" in the root gives "Database
// 1:\Data", and "Raw" in that gives "Database 1:\Data\Raw". The folder id must not be empty.
std::string ChildOf(const std::string& folder, const std::string& name) {
  return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Only two kinds change what a handle does: releasing an Application writes the journals, and
// "Open" on a Folder makes it the active one.
enum class Kind { Application, Databases, Database, Folder, Selection, Other };

// One handle class serves every kind of object; each member checks nothing of the kind, since the
// interface hands out each object under its own kind only.
class Handle final : public FlexProApplication,
                     public FlexProDatabases,
                     public FlexProDatabase,
                     public FlexProFolder,
                     public FlexProSelection {
 public:
  Handle(Kind kind, std::string id, std::string database = {})
      : kind_(kind), id_(std::move(id)), database_(std::move(database)) {}
  // The release is recorded first, so the written journals contain it. Handles released after the
  // application miss the files, so it should go last.
  ~Handle() override {
    S().journal_.RecordRelease(id_);
    if (kind_ == Kind::Application) WriteSavedJournals();
  }

  const std::string& Id() const override { return id_; }

  void Call(const std::string& member, std::vector<CallValue> args) override {
    // An armed fault records the failed call and throws, so neither the success line nor the state
    // change below happens.
    S().FailIfArmed(id_, member, args);
    S().journal_.Record(id_, member, args);
    if (kind_ == Kind::Folder && member == "Open") Db().activeFolder = id_;
  }

  void Set(const std::string& member, CallValue value) override {
    // The value is copied here because the next line moves it into the journal.
    S().FailIfArmed(id_, member, {value});
    S().journal_.Record(id_, member, {std::move(value)});
  }

  // ---- application ----
  std::unique_ptr<FlexProDatabases> Databases() override {
    S().journal_.Record(id_, "Databases", {}, CallValue::Object("Databases"));
    return std::make_unique<Handle>(Kind::Databases, "Databases");
  }

  std::unique_ptr<FlexProDatabase> ActiveDatabase() override {
    if (S().activeDatabase_.empty()) S().Fail(id_, "ActiveDatabase", {}, "There is no open database.");
    S().journal_.Record(id_, "ActiveDatabase", {}, CallValue::Object(S().activeDatabase_));
    return std::make_unique<Handle>(Kind::Database, S().activeDatabase_, S().activeDatabase_);
  }

  void RunMacro(const std::string& name) override {
    const std::vector<CallValue> args{CallValue::Text(name)};
    S().FailIfArmed(id_, "RunMacro", args);
    S().journal_.Record(id_, "RunMacro", args);
  }

  std::unique_ptr<FlexProObject> Window() override {
    S().journal_.Record(id_, "Window", {}, CallValue::Object("Window"));
    return std::make_unique<Handle>(Kind::Other, "Window");
  }

  // ---- databases ----
  void CloseAll() override {
    S().journal_.Record(id_, "CloseAll");
    // Databases are marked closed but stay in the map, so saved ones still get their journal when
    // the application is released.
    for (auto& [id, db] : S().databases_) db.open = false;
    S().activeDatabase_.clear();
  }

  std::unique_ptr<FlexProDatabase> Add() override {
    S().FailIfArmed(id_, "Add", {});
    // The database is made before the call is recorded because its new id is the recorded result.
    const std::string id = NewDatabase({});
    S().journal_.Record(id_, "Add", {}, CallValue::Object(id));
    return std::make_unique<Handle>(Kind::Database, id, id);
  }

  std::unique_ptr<FlexProDatabase> Open(const std::filesystem::path& file, int32_t options) override {
    const std::vector<CallValue> args{CallValue::Text(file.string()), CallValue::Int32(options)};
    S().FailIfArmed(id_, "Open", args);
    // What gets read is the journal beside the database name, not the database file itself:
    // "x.fpd" leads to "x.fpcalls.jsonl".
    const std::filesystem::path journal = JournalPathOf(file);
    const std::optional<std::string> text = ReadWholeFile(journal);
    // Fail throws, so the code below can rely on text having a value.
    if (!text) S().Fail(id_, "Open", args, "The database \"" + file.string() + "\" cannot be opened: there is no such database.");
    std::vector<std::string> objects;
    try {
      objects = DatabaseObjects(ParseJournal(*text), journal);
    } catch (const std::exception& e) {
      S().Fail(id_, "Open", args, "The database \"" + file.string() + "\" is damaged (" + e.what() + ").");
    }
    const std::string id = NewDatabase(file);
    // Only the names in the root folder are restored; a subfolder appears as a name without its
    // contents.
    S().databases_[id].folders[RootOf(id)] = std::move(objects);
    S().journal_.Record(id_, "Open", args, CallValue::Object(id));
    return std::make_unique<Handle>(Kind::Database, id, id);
  }

  // ---- database ----
  void SaveAs(const std::filesystem::path& file, int32_t options) override {
    const std::vector<CallValue> args{CallValue::Text(file.string()), CallValue::Int32(options)};
    S().FailIfArmed(id_, "SaveAs", args);
    S().journal_.Record(id_, "SaveAs", args);
    // Nothing is written yet. A second SaveAs replaces the path, so the journal goes to the last
    // one only.
    Db().file = file;
    Db().saved = true;
  }

  std::unique_ptr<FlexProFolder> RootFolder() override {
    S().journal_.Record(id_, "RootFolder", {}, CallValue::Object(RootOf(database_)));
    return std::make_unique<Handle>(Kind::Folder, RootOf(database_), database_);
  }

  std::unique_ptr<FlexProFolder> ActiveFolder() override {
    const std::string folder = Db().activeFolder;
    S().journal_.Record(id_, "ActiveFolder", {}, CallValue::Object(folder));
    return std::make_unique<Handle>(Kind::Folder, folder, database_);
  }

  void Close(int32_t save) override {
    S().journal_.Record(id_, "Close", {CallValue::Int32(save)});
    Db().open = false;
    if (S().activeDatabase_ == database_) S().activeDatabase_.clear();
    // The last open database met in this loop becomes the active one, whichever was closed. If
    // none is open, the id stays empty and ActiveDatabase fails.
    for (const auto& [id, db] : S().databases_) {
      if (db.open) S().activeDatabase_ = id;
    }
  }

  // ---- folder ----
  std::unique_ptr<FlexProObject> Add(const std::string& name, int32_t typeCode, int32_t options,
                                     const std::string& text1, const std::string& text2) override {
    const std::vector<CallValue> args{CallValue::Text(name), CallValue::Int32(typeCode), CallValue::Int32(options),
                                      CallValue::Text(text1), CallValue::Text(text2)};
    S().FailIfArmed(id_, "Add", args);
    const std::string child = ChildOf(id_, name);
    // A name is listed once even if it is added again, but each call is recorded and returns a
    // handle.
    AddOnce(S().databases_[database_].folders[id_], name);
    // Naming the key is enough to create an empty entry for the new folder.
    if (typeCode == fpo::kFolder) S().databases_[database_].folders[child];
    S().journal_.Record(id_, "Add", args, CallValue::Object(child));
    return std::make_unique<Handle>(typeCode == fpo::kFolder ? Kind::Folder : Kind::Other, child, database_);
  }

  std::unique_ptr<FlexProSelection> SelectObjects(const std::vector<std::string>& patterns) override {
    const std::vector<CallValue> args{CallValue::Texts(patterns)};
    std::vector<std::regex> expressions;
    try {
      // All patterns are compiled before any name is compared, so one invalid pattern fails the
      // call without creating a selection.
      for (const std::string& p : patterns) expressions.emplace_back(p);
    } catch (const std::regex_error&) {
      S().Fail(id_, "SelectObjects", args, "A name pattern is not valid.");
    }
    std::vector<std::string> names;
    for (const std::string& name : S().databases_[database_].folders[id_]) {
      // regex_match needs the whole name: "Sig.*" takes "Signal1" but not "MySignal". An empty
      // pattern list selects nothing.
      if (std::any_of(expressions.begin(), expressions.end(),
                      [&](const std::regex& e) { return std::regex_match(name, e); })) {
        names.push_back(name);
      }
    }
    const std::string id = "Selection " + std::to_string(++S().selectionCount_);
    // The selection keeps the names as they are now; objects added to the folder later do not join
    // it.
    S().selections_[id] = names;
    S().journal_.Record(id_, "SelectObjects", args, CallValue::Object(id));
    return std::make_unique<Handle>(Kind::Selection, id, database_);
  }

  // ---- selection ----
  void Copy(FlexProFolder& target, int32_t options, const std::string& newName) override {
    const std::vector<CallValue> args{CallValue::Object(target.Id()), CallValue::Int32(options),
                                      CallValue::Text(newName)};
    S().FailIfArmed(id_, "Copy", args);
    const std::vector<std::string> names = S().selections_[id_];
    // Takes the part before ":\", so "Database 2:\Data" gives "Database 2". The target may
    // therefore lie in another database than the selection.
    const std::string targetDatabase = target.Id().substr(0, target.Id().find(":\\"));
    for (const std::string& name : names) AddOnce(S().databases_[targetDatabase].folders[target.Id()], name);
    // The copied names are recorded as the result because DatabaseObjects reads them from there
    // when the database is opened again.
    S().journal_.Record(id_, "Copy", args, CallValue::Texts(names));
  }

 private:
  FlexProInstallation::Database& Db() { return S().databases_[database_]; }

  // Registers a database with an empty root, which is also its active folder, and makes it the
  // active database. Ids count up within a session: "Database 1", "Database 2".
  static std::string NewDatabase(const std::filesystem::path& file) {
    const std::string id = "Database " + std::to_string(++S().databaseCount_);
    FlexProInstallation::Database db;
    db.file = file;
    db.activeFolder = RootOf(id);
    db.folders[RootOf(id)];
    S().databases_[id] = std::move(db);
    S().activeDatabase_ = id;
    return id;
  }

  // The session's journal stands for every database saved in it.
  static void WriteSavedJournals() {
    S().lastWriteError_.clear();
    for (const auto& [id, db] : S().databases_) {
      if (!db.saved) continue;
      const std::filesystem::path journal = JournalPathOf(db.file);
      std::string error;
      if (S().journal_.WriteTo(journal, &error)) {
        S().written_.push_back(journal);
      } else if (S().lastWriteError_.empty()) {
        S().lastWriteError_ = error;
      }
    }
  }

  Kind kind_;
  std::string id_;
  std::string database_;
};

std::function<std::unique_ptr<FlexProApplication>()>& Factory() {
  static std::function<std::unique_ptr<FlexProApplication>()> factory;
  return factory;
}

}  // namespace

bool IsJournalPath(const std::filesystem::path& file) { return EndsWith(file.filename().string(), kJournalEnding); }

// "run/x.fpd" becomes "run/x.fpcalls.jsonl", and a name without the ending just gets the journal
// ending added. A journal path comes back unchanged, so a journal can also be opened directly. The
// endings are compared case-sensitively.
std::filesystem::path JournalPathOf(const std::filesystem::path& database) {
  if (IsJournalPath(database)) return database;
  std::string name = database.filename().string();
  if (EndsWith(name, kDatabaseEnding)) name.resize(name.size() - std::string_view(kDatabaseEnding).size());
  return database.parent_path() / (name + kJournalEnding);
}

// Works in two passes: the first finds the id of the database that was saved under this file name,
// the second collects the names put into its root by Add or Copy. Failed calls are ignored in
// both, and a journal without a usable SaveAs gives an empty list.
std::vector<std::string> DatabaseObjects(const std::vector<JournalCall>& journal,
                                         const std::filesystem::path& journalFile) {
  std::string saved;
  for (const JournalCall& call : journal) {
    if (call.member != "SaveAs" || call.error || call.args.empty() || call.args[0].TextIf() == nullptr) continue;
    const bool matches = JournalPathOf(*call.args[0].TextIf()).filename() == journalFile.filename();
    // The first SaveAs is kept as a fallback for a journal whose file name matches none, for
    // example after renaming. A match replaces it and ends the search.
    if (matches || saved.empty()) saved = call.object;
    if (matches) break;
  }
  std::vector<std::string> names;
  if (saved.empty()) return names;
  const std::string root = RootOf(saved);
  for (const JournalCall& call : journal) {
    if (call.error) continue;
    // Comparing with the root id leaves out additions to subfolders and to other databases in the
    // same journal.
    if (call.member == "Add" && call.object == root && !call.args.empty() && call.args[0].TextIf()) {
      AddOnce(names, *call.args[0].TextIf());
    } else if (call.member == "Copy" && !call.args.empty() && call.args[0].TextIf() &&
               *call.args[0].TextIf() == root && call.result && call.result->TextsIf()) {
      for (const std::string& name : *call.result->TextsIf()) AddOnce(names, name);
    }
  }
  return names;
}

// Faults are keyed by member name alone, so "Add" on the databases collection and "Add" on a
// folder use up the same count. Arming a member again replaces its earlier count and text.
void FlexProInstallation::FailNext(const std::string& member, int times, std::string text) {
  faults_[member] = Fault{times, text.empty() ? "FlexPro: " + member + " failed." : std::move(text)};
}

void FlexProInstallation::Reset() { *this = FlexProInstallation{}; }

void FlexProInstallation::FailIfArmed(const std::string& object, const std::string& member,
                                      const std::vector<CallValue>& args) {
  auto it = faults_.find(member);
  if (it == faults_.end() || it->second.times <= 0) return;
  // Counted down before throwing: with times at 2, two calls fail and the third goes through.
  --it->second.times;
  Fail(object, member, args, it->second.text);
}

// Never returns. The failed call is recorded with its error text before the throw, so it shows in
// the journal.
void FlexProInstallation::Fail(const std::string& object, const std::string& member,
                               const std::vector<CallValue>& args, const std::string& text) {
  journal_.Record(object, member, args, std::nullopt, text);
  throw FlexProError(text);
}

FlexProInstallation& FlexProStandIn() {
  static FlexProInstallation installation;
  return installation;
}

// Handles reach the shared state by id, and ids start again at "Database 1", so release those of
// an earlier session first; a late one would record into the new journal. Armed faults are kept,
// unlike in Reset.
std::unique_ptr<FlexProApplication> CreateFlexProStandIn() {
  FlexProInstallation& s = FlexProStandIn();
  // A new session: what the databases of the last one held lives on in their journals.
  s.journal_.Clear();
  s.lastWriteError_.clear();
  s.databases_.clear();
  s.activeDatabase_.clear();
  s.selections_.clear();
  s.databaseCount_ = 0;
  s.selectionCount_ = 0;
  // Runs after the clearing, so a refused start is the first line of the new journal.
  s.FailIfArmed("FlexPro", "CreateApplication", {});
  s.journal_.Record("FlexPro", "CreateApplication", {}, CallValue::Object("Application"));
  return std::make_unique<Handle>(Kind::Application, "Application");
}

std::unique_ptr<FlexProApplication> CreateFlexProApplication() {
  return Factory() ? Factory()() : CreateFlexProStandIn();
}

void SetFlexProFactory(std::function<std::unique_ptr<FlexProApplication>()> factory) {
  Factory() = std::move(factory);
}

}  // namespace ignova
