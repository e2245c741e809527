// The FlexPro stand-in: answers as a working installation would and records every call in a journal.
//
// No FlexPro database exists here: a database "<name>.fpd" is stood for by its journal
// "<name>.fpcalls.jsonl". Opening a database reads its journal (the objects its session left in its
// root folder) and fails when there is none; a database saved during a session gets that session's
// journal written when the application object is released.
#pragma once

#include "platform/flexpro/call_journal.h"
#include "platform/flexpro/flexpro.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ignova {

// "x.fpd" → "x.fpcalls.jsonl"; a journal's own path stays as it is; any other name gets the journal's
// ending added.
std::filesystem::path JournalPathOf(const std::filesystem::path& database);
bool IsJournalPath(const std::filesystem::path& file);

// The objects a database's session left in its root folder, from its journal: the database saved under
// `journalFile` (the last one saved when none matches), the objects added to its root and those copied
// into it, in their order, each name once.
std::vector<std::string> DatabaseObjects(const std::vector<JournalCall>& journal, const std::filesystem::path& journalFile);

class FlexProInstallation {
 public:
  // The calls of the current session (since the last application object was created).
  const CallJournal& Journal() const { return journal_; }
  // The journals written at the release of application objects, in their order.
  const std::vector<std::filesystem::path>& WrittenJournals() const { return written_; }
  // Why a journal of the last released application object could not be written (the writer's text,
  // with the system's reason at its end); empty when every one was written.
  const std::string& LastWriteError() const { return lastWriteError_; }

  // The next `times` calls of `member` fail with `text` (a text of its own when empty).
  // "CreateApplication" fails the creation itself.
  void FailNext(const std::string& member, int times = 1, std::string text = {});
  // Back to a fresh installation: no session, no faults.
  void Reset();

  // Used by the stand-in's objects.
  struct Database {
    std::filesystem::path file;  // empty until saved or when opened: the file it came from
    bool saved = false;          // saved in this session: its journal is written at the release
    bool open = true;
    std::string activeFolder;    // id of the current folder
    std::map<std::string, std::vector<std::string>> folders;  // folder id → names of its objects
  };
  CallJournal journal_;
  std::vector<std::filesystem::path> written_;
  std::string lastWriteError_;
  std::map<std::string, Database> databases_;
  std::string activeDatabase_;
  std::map<std::string, std::vector<std::string>> selections_;
  int databaseCount_ = 0;
  int selectionCount_ = 0;
  struct Fault {
    int times = 0;
    std::string text;
  };
  std::map<std::string, Fault> faults_;

  // Raises the fault armed for `member` after recording the call with its error.
  void FailIfArmed(const std::string& object, const std::string& member, const std::vector<CallValue>& args);
  [[noreturn]] void Fail(const std::string& object, const std::string& member, const std::vector<CallValue>& args,
                         const std::string& text);
};

FlexProInstallation& FlexProStandIn();

// The stand-in's application object (what CreateFlexProApplication makes unless a factory is installed).
std::unique_ptr<FlexProApplication> CreateFlexProStandIn();

}  // namespace ignova
