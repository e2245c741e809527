// FlexPro's project-database access helper ("FlexPro.ProjectDatabaseAccessHelper") as the data export
// drives it: objects reached late-bound, a member by name with a list of typed arguments, an object
// result coming back as a new handle. Destroying a handle releases the object.
//
// The stand-in records every call of one helper, and of the objects it hands out ("db", "signal1",
// "signal2", ...), in a journal. No FlexPro database exists here: CreateDatabase("x.fpd") makes the
// journal "x.fpcalls.jsonl" stand for it; the journal is written, through a temporary file, when the
// helper is released, and an existing "x.fpd" is never touched.
#pragma once

#include "platform/flexpro/call_journal.h"
#include "platform/flexpro/flexpro.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ignova {

class FlexProAutomation {
 public:
  virtual ~FlexProAutomation() = default;
  virtual const std::string& Id() const = 0;
  // Calls `member`; a member that returns an object gives its handle, the others nothing. A failing call
  // raises FlexProError with the server's text.
  virtual std::unique_ptr<FlexProAutomation> Invoke(const std::string& member, std::vector<CallValue> args) = 0;
};

// Creates the access helper; raises FlexProError when it cannot be created.
std::unique_ptr<FlexProAutomation> CreateFlexProAccessHelper();

// What tests ask of the stand-in: faults to inject, and what the last helper did.
struct FlexProAccessStandIn {
  bool refuseCreation = false;         // the helper cannot be created
  bool refuseCreateDatabase = false;   // CreateDatabase fails
  int64_t failCall = 0;                // the call with this sequence number fails (0: none)
  std::optional<std::filesystem::path> lastJournalPath;  // where the last released helper wrote its journal
  std::vector<JournalCall> lastCalls;                    // what it recorded
  std::string lastWriteError;                            // why its journal could not be written, if so
};
FlexProAccessStandIn& FlexProAccess();

}  // namespace ignova
