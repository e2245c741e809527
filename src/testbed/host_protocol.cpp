// The host protocol: framing what the port delivers into telegrams and carrying out each command.
#include "testbed/cls_phost.h"

#include "engine/messen.h"
#include "params/cycle_records.h"
#include "params/global_header.h"
#include "params/load_data.h"
#include "params/parameter_records.h"
#include "params/reload_setup.h"
#include "shell/buffer_operation.h"
#include "shell/events.h"
#include "shell/file_io.h"
#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "shell/utilities.h"
#include "testbed/host_fields.h"
#include "testbed/host_text.h"
#include "testbed/result_output_flags.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

namespace ignova {
namespace {

constexpr char kReset[] = "\x03\r\n";
// Longest text of a telegram kept while waiting for its line end. A longer telegram keeps this much of
// its beginning and drops the rest up to its CR LF, whether it came in one piece or in many, so that it
// is answered the same either way and no part of it is ever read as a command of its own.
constexpr size_t kReceiveLimit = 1024;

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The next complete telegram at the front of `buffer`, taken out of it: text up to and including the
// first CR LF, or, when the buffer begins with code 3 that is not the reset telegram, up to its first
// CR LF or all of it.
std::optional<std::string> TakeTelegram(std::string& buffer) {
  if (buffer.empty()) return std::nullopt;
  const size_t end = buffer.find("\r\n");
  if (buffer[0] == '\x03' && buffer.compare(0, 3, kReset) != 0) {
    const size_t take = end == std::string::npos ? buffer.size() : end + 2;
    std::string t = buffer.substr(0, take);
    buffer.erase(0, take);
    return t;
  }
  if (end == std::string::npos) return std::nullopt;
  std::string t = buffer.substr(0, end + 2);
  buffer.erase(0, end + 2);
  return t;
}

// A telegram cut to the receive limit: its beginning, and its end (a closing reset telegram or CR LF).
std::string CutTelegram(const std::string& head, bool endsInReset) {
  return head.substr(0, kReceiveLimit) + (endsInReset ? kReset : "\r\n");
}

bool IsGuarded(const std::string& command) {
  static const std::set<std::string> guarded = {"REM", "LOC", "EVA", "RESET", "BEG", "END", "D03", "CLC"};
  return guarded.count(command) > 0;
}

// What a guarded command does to the cycle buffer, as a refusal of another caller names it.
std::string HostOperationName(const std::string& command) {
  if (command == "BEG" || command == "DRQ") return StartOperationName();
  if (command == "D03") return SaveOperationName();
  if (command == "CLC") return RecalculationOperationName();
  return StopOperationName();
}

void BlinkHostPanel() {
  try {
    MainControls& c = Controls();
    c.SetPanelBevel(3, c.PanelBevel(3) == 2 ? 1 : 2);
  } catch (...) {
  }
}

}  // namespace

void ClsPHost::DropReceivedText() {
  ReceiveBuffer.clear();
  overlong_ = false;
  overlongTail_.clear();
}

void ClsPHost::TakeIn(const std::string& text) {
  if (!overlong_) {
    ReceiveBuffer += text;
    return;
  }
  // Only the last two characters seen are kept: they may begin the CR LF or hold a closing reset's code 3.
  overlongTail_ += text;
  const size_t end = overlongTail_.find("\r\n");
  if (end == std::string::npos) {
    overlongTail_.erase(0, overlongTail_.size() > 2 ? overlongTail_.size() - 2 : 0);
    return;
  }
  const bool reset = end >= 1 && overlongTail_[end - 1] == '\x03';
  ReceiveBuffer = CutTelegram(ReceiveBuffer, reset) + overlongTail_.substr(end + 2);
  overlong_ = false;
  overlongTail_.clear();
}

void ClsPHost::HandleRequest(const std::string& request) {
  if (!Program().ProgramStarted) return;
  TakeIn(request);
  for (;;) {
    std::optional<std::string> telegram = overlong_ ? std::nullopt : TakeTelegram(ReceiveBuffer);
    if (!telegram) {
      // Only past one more character (a CR whose LF is still to come) is the telegram sure to be cut.
      if (!overlong_ && ReceiveBuffer.size() > kReceiveLimit + 1) {
        WriteHostLog("receive buffer overflow: the telegram is cut after " + std::to_string(kReceiveLimit) +
                         " characters",
                     "HandleRequest");
        overlongTail_ = ReceiveBuffer.substr(ReceiveBuffer.size() - 2);
        ReceiveBuffer.resize(kReceiveLimit);
        overlong_ = true;
      }
      LetMessagesRun();
      return;
    }
    // The same telegram in one piece is cut as it would have been in pieces.
    if (telegram->size() > kReceiveLimit + 2) *telegram = CutTelegram(*telegram, EndsWith(*telegram, kReset));
    Dispatch(*telegram);
  }
}

void ClsPHost::Dispatch(const std::string& telegram) {
  // No box may hold the host: what one would say goes to the message window and the log.
  const UnattendedCall unattended;
  if (Settings().DebugMode) {
    AddMessage("HandleRequest: " + (telegram.size() > 2 ? telegram.substr(0, telegram.size() - 2) : telegram), false);
  }
  WriteHostLog(telegram, "HandleRequest");
  BlinkHostPanel();
  const std::string command = EndsWith(telegram, kReset) ? "RESET" : telegram.substr(0, 3);
  const bool schenck = ResultOutputFlags().SchenkControl;
  const bool busyBefore = Busy;
  std::optional<BufferOperation> operation;
  if (schenck ? IsSchenckGuarded(command) : IsGuarded(command)) {
    if (!GuardBusy(command, telegram)) return;
    Busy = true;
    operation.emplace(HostOperationName(command));
  }
  try {
    if (schenck) CarryOutSchenck(command, telegram);
    else CarryOut(command, telegram);
  } catch (const std::exception& e) {
    // A command that fails never ends the program or the link; the host hears nothing and asks again.
    WriteHostLog(e.what(), "HandleRequest");
  }
  Busy = busyBefore;
  LetMessagesRun();
}

void ClsPHost::CarryOut(const std::string& command, const std::string& telegram) {
  if (command == "IDN") {
    const std::string identity = GetText(22);
    AnswerRequest(identity.empty() ? GetText(1, BuildVersionString()) : identity);
  } else if (command == "REM" || command == "LOC" || command == "EVA" || command == "RESET") {
    ReturnToRemote(command);
  } else if (command == "SET" || command == "S02" || command == "TAB" || command == "DAT") {
    AnswerRequest(kNext);
  } else if (command == "SYN" || command == "RTR") {
    AnswerRequest(kAck);
  } else if (command == "S01") {
    LoadParameterFile(telegram);
  } else if (command == "S03" || command == "T03") {
    SetHeaderEntry(telegram);
  } else if (command == "T01") {
    MeasurementRequest(telegram);
  } else if (command == "BEG") {
    RemoteCtl().StartScope();
    AnswerRequest(kAck);
  } else if (command == "DRQ") {
    SetPoll(true);
  } else if (command == "END") {
    RemoteCtl().StopScope(RemoteCtl().MessArt == 0 ? 0 : 2);
    AnswerRequest(kAck);
  } else if (command == "D01") {
    NameDataFile(telegram);
  } else if (command == "D02") {
    SetComment(telegram);
  } else if (command == "D03") {
    SaveDataFile();
  } else if (command == "NXT") {
    SendNextItem();
  } else if (command == "CLC") {
    Recalculate();
  }
}

bool ClsPHost::GuardBusy(const std::string& command, const std::string& telegram) {
  // Busy with another telegram, or called inside another caller's operation on the cycle buffer.
  if (!Busy && BufferOperationInTheWay().empty()) return true;
  if (Settings().DebugMode) AddMessage(command + " received but IGN still busy.", false);
  WriteHostLog(telegram, "no action because IGN = busy.");
  AnswerRequest(kBusy);
  return false;
}

void ClsPHost::ReturnToRemote(const std::string& command) {
  SetPoll(false);
  Messen().SetTransferToCOMPort(false);
  ClearTransferList();
  if (Messen().ScopeOn()) RemoteCtl().StopScope(command == "REM" ? -1 : 0);
  if (Controls().ButtonEnabled("Return")) ReloadCurrentSetup();
  if (command == "LOC") {
    RemoteCtl().MessType = 0;
    RemoteCtl().MessArt = 0;
    RemoteCtl().StartScope();
  }
  AnswerRequest(kAck);
}

void ClsPHost::LoadParameterFile(const std::string& telegram) {
  const std::optional<std::string> rest = Rest(telegram);
  // No name ("S01," or only blanks) names nothing to load: taken as a setting without its field.
  const std::string name = rest ? NameField(*rest) : std::string();
  if (name.empty()) {
    AnswerRequest(kNext);
    return;
  }
  // A load rebuilds the cycle buffer: never under a running measurement, nor inside another operation.
  if (Messen().ScopeOn() || !BufferOperationInTheWay().empty()) {
    AnswerRequest(kBusy);
    return;
  }
  const BufferOperation operation(LoadOperationName());
  const std::filesystem::path path = Settings().SetupPath / (name + ".cap");
  std::error_code ec;
  const bool loaded = IsBareName(name) && std::filesystem::is_regular_file(path, ec) &&
                      LoadData(true, false, path, true, true) == LoadOutcome::Loaded;
  AnswerRequest(loaded ? kNext : "NAK000017");
}

void ClsPHost::SetHeaderEntry(const std::string& telegram) {
  const std::optional<std::string> rest = Rest(telegram);
  const size_t comma = rest ? rest->find(',') : std::string::npos;
  if (comma != std::string::npos && comma >= 2) {
    std::string variable = rest->substr(0, comma);
    const size_t blank = variable.find(' ', 1);
    if (blank != std::string::npos) variable.erase(blank);
    if (GlobalHeaderEntry* e = HeaderEntryNamed(variable)) e->Entry = CutAtCr(rest->substr(comma + 1));
  }
  AnswerRequest(kNext);
}

void ClsPHost::MeasurementRequest(const std::string& telegram) {
  const std::optional<std::string> rest = Rest(telegram);
  if (!rest) {
    AnswerRequest(kNext);
    return;
  }
  ClsRemote& remote = RemoteCtl();
  const int32_t buffer = MessParameter().ScopeBuffer;
  size_t pos = 0;
  for (int field = 1; field <= 4; ++field) {
    const size_t comma = rest->find(',', pos);
    if (comma == std::string::npos || comma == pos) {
      AnswerRequest(kNext);
      return;
    }
    const std::string value = RemoveBlanks(rest->substr(pos, comma - pos));
    pos = comma + 1;
    if (field == 1) remote.MessType = value == "1" ? 1 : 0;
    if (field == 2) remote.MessArt = value == "0" ? 0 : 1;
    if (field == 3) {
      // A count that is no 16-bit number leaves the request's count as it was.
      const std::optional<double> number = WholeNumber(value);
      if (const std::optional<int16_t> n16 = number ? ToInt16(*number) : std::nullopt) {
        int32_t n = *n16;
        if (n < 1) n = buffer;
        if (n < 2) n = 2;
        if (n > buffer) n = buffer;
        remote.Zyklenzahl = n;
      }
    }
  }
  const double v = LeadingValue(RemoveBlanks(CutAtCr(rest->substr(pos))));
  if (v < 0) remote.Mittelung = 0;
  else if (v < 2) remote.Mittelung = 1;
  else if (v > buffer) remote.Mittelung = static_cast<int16_t>(buffer);
  else remote.Mittelung = static_cast<int16_t>(std::nearbyint(v));
  AnswerRequest(kNext);
}

void ClsPHost::NameDataFile(const std::string& telegram) {
  const std::optional<std::string> rest = Rest(telegram);
  if (!rest) {
    AnswerRequest(kNext);
    return;
  }
  std::string name = NameField(*rest);
  std::string checked = *rest;
  if (ResultOutputFlags().UseAlternativeSaveName > 0) {
    if (const GlobalHeaderEntry* fkom = HeaderEntryNamed("FKOM")) {
      name = fkom->Entry;
      const size_t colon = name.find(':');
      if (colon != std::string::npos) name.erase(0, colon + 1);
    }
    if (const GlobalHeaderEntry* op = HeaderEntryNamed("OP_P03")) {
      const std::optional<int16_t> number = ToInt16(ParseNumber(op->Entry));
      if (!number) {
        AnswerRequest("NAK000005");
        return;
      }
      char digits[16];
      std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(*number));
      name += "_" + std::string(digits);
    }
    checked = name + "\r\n";
  }
  if (!CheckFileNameOk(checked) || !IsBareName(name)) {
    AnswerRequest("NAK000005");
    return;
  }
  std::error_code ec;
  const std::string full = (HostDataFolder() / (name + ".cad")).string();
  if (!FileSystemTakesName(full)) {
    AnswerRequest("NAK000005");
    return;
  }
  RemoteCtl().filename = full;
  if (std::filesystem::exists(full, ec)) {
    AnswerRequest("NAK000023");
    return;
  }
  if (GlobalHeaderEntry* e = HeaderEntryNamed("DAT_FILENAME")) e->Entry = full;
  AnswerRequest(kNext);
}

void ClsPHost::SetComment(const std::string& telegram) {
  if (const std::optional<std::string> rest = Rest(telegram)) {
    if (GlobalHeaderEntry* e = HeaderEntryNamed("DAT_COMMENT")) e->Entry = CutAtCr(*rest);
  }
  AnswerRequest(kNext);
}

void ClsPHost::SaveDataFile() {
  SetPoll(true);
  const std::string name = RemoteCtl().filename;
  std::error_code ec;
  // The host's name never replaces a stored file. A save that fails otherwise tells the user in the
  // message window, as the save tells it, and the host hears the command's answer all the same.
  const bool stored = std::filesystem::exists(name, ec);
  if (!stored) SaveForHost(name);
  SetPoll(false);
  AnswerRequest(stored ? "NAK000023" : kAck);
}

void ClsPHost::SendNextItem() {
  const int16_t kind = RemoteCtl().MessArt;
  const bool running = Messen().ScopeOn();
  const bool due = !TransferList.empty() && ((kind == 0 && running) || (kind == 1 && !running));
  if (!due) {
    AnswerRequest(kAck);
    return;
  }
  SetPoll(false);
  LetMessagesRun();
  if (TransferList.empty()) {
    AnswerRequest(kAck);
    return;
  }
  const std::string item = TransferList.front();
  TransferList.pop_front();
  AnswerRequest(item);
}

void ClsPHost::Recalculate() {
  if (Messen().ScopeOn()) {
    AnswerRequest(kBusy);
    return;
  }
  SetPoll(true);
  if (!Cycles().empty() && Cycles()[0].SampleStep >= 1) Messen().ReCalculate(0, -1);
  SetPoll(false);
  AnswerRequest(kAck);
}

}  // namespace ignova
