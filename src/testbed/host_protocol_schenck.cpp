// The host protocol's Schenck dialect: the host records with DRQ, names the data file with D01 and, in
// the single run mode, has the data stored when it hands control back with LOC or EVA. Framing, the
// busy guard and the field rules are the standard dialect's.
#include "testbed/cls_phost.h"

#include "engine/messen.h"
#include "params/parameter_records.h"
#include "params/reload_setup.h"
#include "shell/buffer_operation.h"
#include "shell/file_io.h"
#include "shell/main_controls.h"
#include "shell/main_layout.h"
#include "shell/messages.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "testbed/host_fields.h"
#include "testbed/host_text.h"

#include <cmath>
#include <set>
#include <vector>

namespace ignova {
namespace {

// The version with the revision written without leading zeros ("2.2.027" -> "2.2.27").
std::string PlainVersion() {
  std::string v = BuildVersionString();
  const size_t dot = v.rfind('.');
  if (dot == std::string::npos) return v;
  // The loop stops at the last character, so a revision made only of zeros keeps one: "2.2.000"
  // gives "2.2.0".
  size_t digit = dot + 1;
  while (digit + 1 < v.size() && v[digit] == '0') ++digit;
  return v.substr(0, dot + 1) + v.substr(digit);
}

// The mode is read from the picture the button shows, so whatever changes that picture also
// changes what LOC and EVA do with the data.
bool SingleRunMode() { return Controls().ButtonPicture("SCHENK_MODE") == kSchenkSinglePicture; }

// Empty fields are kept so that positions stay fixed: "0,,50" gives "0", "" and "50". An empty
// text gives one empty field.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t pos = 0;
  for (;;) {
    const size_t comma = text.find(',', pos);
    fields.push_back(RemoveBlanks(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos)));
    if (comma == std::string::npos) return fields;
    pos = comma + 1;
  }
}

// The same choice END makes in the standard dialect. It depends on MessArt, so it has to be made
// before MessArt is reset.
int16_t StopMode(int16_t messArt) { return messArt == 0 ? 0 : 2; }

}  // namespace

// Tries numbers from 1 upward: with "run.cad" and "run_1.cad" stored, "run.cad" gives "run_2.cad".
// Nothing is created here, so the name is free only as of the check.
std::filesystem::path FreeDataFileName(const std::filesystem::path& wanted) {
  std::error_code ec;
  if (!std::filesystem::exists(wanted, ec)) return wanted;
  const std::string stem = wanted.stem().string();
  const std::string extension = wanted.extension().string();
  for (int n = 1;; ++n) {
    std::filesystem::path candidate = wanted.parent_path() / (stem + "_" + std::to_string(n) + extension);
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}

// DRQ is guarded here because it starts a run; D03 is not, because this dialect only acknowledges
// it.
bool ClsPHost::IsSchenckGuarded(const std::string& command) {
  // T01 takes the guard itself, and only when it restarts the run.
  static const std::set<std::string> guarded = {"REM", "LOC", "EVA", "RESET", "BEG", "END", "CLC", "DRQ"};
  return guarded.count(command) > 0;
}

// The file name set by D01 is what later makes LOC or EVA store data. IDN, S01, BEG and END clear
// it, so D01 has to come after them. A command that matches no branch gets no answer.
void ClsPHost::CarryOutSchenck(const std::string& command, const std::string& telegram) {
  ClsRemote& remote = RemoteCtl();
  if (command == "IDN") {
    remote.filename.clear();
    const std::string identity = GetText(22);
    AnswerRequest(identity.empty() ? GetText(1, PlainVersion()) : identity);
  } else if (command == "REM" || command == "LOC" || command == "EVA" || command == "RESET") {
    ReturnToLocal(command);
  } else if (command == "SET" || command == "S02" || command == "TAB" || command == "DAT") {
    AnswerRequest(kNext);
  } else if (command == "S01") {
    remote.filename.clear();
    LoadParameterFile(telegram);
  } else if (command == "S03" || command == "T03") {
    SetHeaderEntry(telegram);
  } else if (command == "D02") {
    SetComment(telegram);
  } else if (command == "SYN" || command == "RTR" || command == "D03") {
    AnswerRequest(kAck);
  } else if (command == "T01") {
    SchenckMeasurementRequest(telegram);
  } else if (command == "BEG") {
    remote.filename.clear();
    // A run already going is left alone and the command is still acknowledged.
    if (!Messen().ScopeOn()) remote.StartScope();
    AnswerRequest(kAck);
  } else if (command == "DRQ") {
    SetPoll(true);
    // With MessArt at 1, SendNextItem hands out items only once the run has stopped.
    remote.MessArt = 1;
    remote.StartScope();
  } else if (command == "END") {
    remote.filename.clear();
    remote.StopScope(StopMode(remote.MessArt));
    AnswerRequest(kAck);
  } else if (command == "D01") {
    SchenckNameDataFile(telegram);
  } else if (command == "NXT") {
    SendNextItem();
  } else if (command == "CLC") {
    Recalculate();
  }
}

// SingleRunStore has to come first: it needs the file name and MessArt, which are both reset
// below. Unlike ReturnToRemote, this leaves a running scope on and starts one that is off, so a
// run stopped for storing is followed by a new one.
void ClsPHost::ReturnToLocal(const std::string& command) {
  if (command == "LOC" || command == "EVA") SingleRunStore();
  ClsRemote& remote = RemoteCtl();
  remote.filename.clear();
  SetPoll(false);
  Messen().SetTransferToCOMPort(false);
  ClearTransferList();
  if (Controls().ButtonEnabled("Return")) ReloadCurrentSetup();
  remote.MessType = 0;
  remote.MessArt = 0;
  if (!Messen().ScopeOn()) remote.StartScope();
  AnswerRequest(kAck);
}

// Without a name from D01, or outside the single run mode, nothing is stopped or stored and the
// command only hands control back.
void ClsPHost::SingleRunStore() {
  ClsRemote& remote = RemoteCtl();
  if (!SingleRunMode() || remote.filename.empty()) return;
  SetPoll(true);
  if (Messen().ScopeOn()) remote.StopScope(StopMode(remote.MessArt));
  // A stored file is never replaced: the data go under the first free numbered name beside it.
  const std::string target = FreeDataFileName(remote.filename).string();
  if (target != remote.filename) AddMessage(GetText(64750, target), false);
  SaveForHost(target);
  SetPoll(false);
}

// Only the third and fifth fields count: "0,0,50,0,10" after the command sets Zyklenzahl to 50 and
// Mittelung to 10. MessType and MessArt become 0 whatever the first two fields say.
void ClsPHost::SchenckMeasurementRequest(const std::string& telegram) {
  const std::optional<std::string> rest = Rest(telegram);
  if (!rest) {
    AnswerRequest(kNext);
    return;
  }
  ClsRemote& remote = RemoteCtl();
  const std::vector<std::string> fields = SplitFields(CutAtCr(*rest));
  remote.MessType = 0;
  remote.MessArt = 0;
  const int32_t buffer = MessParameter().ScopeBuffer;
  std::optional<int16_t> count;
  if (fields.size() >= 3) {
    const std::optional<double> number = WholeNumber(fields[2]);
    count = number ? ToInt16(*number) : std::nullopt;
  }
  if (count) {
    int32_t n = *count;
    // With a buffer of 100, a count of 0 becomes 100, 1 becomes 2, and 150 stays 150.
    if (n < 1) n = buffer;
    if (n < 2) n = 2;
    remote.Zyklenzahl = n;
    // A count equal to the buffer size restarts nothing. When GuardBusy refuses, it has already
    // sent the busy answer, so the return sends no second one; Zyklenzahl is set by then, but
    // Mittelung keeps its old value.
    if (n != buffer) {
      // A restart stops and starts a run: never inside another command's work.
      if (!GuardBusy("T01", telegram)) return;
      const bool busyBefore = Busy;
      Busy = true;
      const BufferOperation operation(StartOperationName());
      MotorGeometry().PreCycles = Variant(static_cast<int16_t>(buffer));
      if (Messen().ScopeOn()) remote.StopScope(StopMode(remote.MessArt));
      remote.StartScope();
      Busy = busyBefore;
    }
  }
  if (fields.size() >= 5) {
    // A value of -1 gives 0, 1.5 gives 1, and one above the buffer size gives the buffer size.
    // With fewer than five fields Mittelung stays as it was.
    const double v = LeadingValue(fields[4]);
    if (v < 0) remote.Mittelung = 0;
    else if (v < 2) remote.Mittelung = 1;
    else if (v > buffer) remote.Mittelung = static_cast<int16_t>(buffer);
    else remote.Mittelung = static_cast<int16_t>(std::nearbyint(v));
  }
  AnswerRequest(kNext);
}

// The host gets the same answer whether or not the name is accepted; a refused name leaves the
// earlier one in place. The name of a file that already exists is kept, since SingleRunStore moves
// on to a numbered name, but it is not written to the header.
void ClsPHost::SchenckNameDataFile(const std::string& telegram) {
  const std::optional<std::string> rest = Rest(telegram);
  if (rest) {
    const std::string name = NameField(*rest);
    const std::string full = (HostDataFolder() / (name + ".cad")).string();
    if (CheckFileNameOk(*rest) && IsBareName(name) && FileSystemTakesName(full)) {
      RemoteCtl().filename = full;
      std::error_code ec;
      if (!std::filesystem::exists(full, ec)) {
        if (GlobalHeaderEntry* e = HeaderEntryNamed("DAT_FILENAME")) e->Entry = full;
      }
    }
  }
  AnswerRequest(kNext);
}

}  // namespace ignova
