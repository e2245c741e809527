// ClsPHost: the analyser's end of the serial line to a test-bed automation host. It opens the port from
// [ResultsOutput] of "Ignova.ini", frames what arrives into telegrams and carries them out (the host
// protocol), answers with CR LF, polls every 500 ms while the host waits for results, keeps the list of
// result items the host fetches one by one, and logs the traffic to "$CPHost.log".
#pragma once

#include "shell/timer_host.h"
#include "testbed/cls_remote.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace ignova {

class ClsPHost {
 public:
  ClsPHost();
  ~ClsPHost();
  ClsPHost(const ClsPHost&) = delete;
  ClsPHost& operator=(const ClsPHost&) = delete;

  bool LogOn = false;
  bool Started = false;
  bool Busy = false;
  std::string ReceiveBuffer;
  std::deque<std::string> TransferList;  // result items, oldest first

  ClsRemote& RemoteCtl();

  // Opens the port (none when "Port" is 5 or missing) and marks the link started. A port that cannot be
  // opened raises Error with the device and the reason; Started then keeps its value. A port already open
  // on the same device with the same settings is kept, and so is what it has received.
  bool Init();
  // Closes the port; the poll keeps its state.
  void Kill();
  // Sends `answer` with CR LF and, when `waitFor` is given, waits up to `timeoutMs` (250) for a reply:
  // "" when it begins with `waitFor`, the text read otherwise, "TIMEOUT" (poll stopped) when none came.
  std::string AnswerRequest(const std::string& answer, const std::optional<std::string>& waitFor = std::nullopt,
                            std::optional<int32_t> timeoutMs = std::nullopt);
  // Takes received text: every complete telegram in it is carried out in order.
  void HandleRequest(const std::string& request);
  bool CheckFileNameOk(const std::string& input) const;
  bool ClearTransferList();
  bool OnlineTransferWanted();
  int32_t GetAverageNumber() const;
  // Fills the transfer list from the host's result tables and sends the first item.
  void MakeList();

  bool PollRunning() const { return CommControl.TimerEnabled(); }
  void SetPoll(bool on);
  bool PortOpen() const { return CommControl.MSComm1.isOpen(); }
  // One poll tick (the timer's, and tests').
  void OnTime();
  // A port or poll handler of this link is running; it may let messages run, so an owner that releases the
  // link meanwhile deletes it only afterwards.
  bool Running() const { return running_ > 0; }

 private:
  void OnComm();
  // Adds received text to what waits for its CR LF; of a telegram longer than the receive limit only its
  // beginning is kept.
  void TakeIn(const std::string& text);
  void DropReceivedText();
  // The line failed for good: the port is closed and the link counts as stopped until the next Init.
  void OnCommLost(const std::string& reason);
  void OpenCommPort();
  void WriteHostLog(const std::string& text, const std::string& tag) const;
  void Send(const std::string& text);

  // The host protocol.
  void Dispatch(const std::string& telegram);
  void CarryOut(const std::string& command, const std::string& telegram);
  bool GuardBusy(const std::string& command, const std::string& telegram);
  void ReturnToRemote(const std::string& command);
  void LoadParameterFile(const std::string& telegram);
  void SetHeaderEntry(const std::string& telegram);
  void MeasurementRequest(const std::string& telegram);
  void NameDataFile(const std::string& telegram);
  void SetComment(const std::string& telegram);
  void SaveDataFile();
  void SendNextItem();
  void Recalculate();

  // The Schenck dialect.
  static bool IsSchenckGuarded(const std::string& command);
  void CarryOutSchenck(const std::string& command, const std::string& telegram);
  void ReturnToLocal(const std::string& command);
  void SingleRunStore();
  void SchenckMeasurementRequest(const std::string& telegram);
  void SchenckNameDataFile(const std::string& telegram);

  mutable frmControls CommControl;
  std::unique_ptr<ClsRemote> remote_;
  int running_ = 0;               // port and poll handlers under way
  bool waitingForReply_ = false;  // the answer's wait loop reads the port itself
  std::string portKey_;           // device and settings of the open port
  bool overlong_ = false;         // ReceiveBuffer holds the beginning of an overlong telegram
  std::string overlongTail_;      // the last characters of that telegram seen so far
};

// The program's host link, made on first use.
ClsPHost& PHost();
// Releases it (program close); the port closes with it.
void ReleasePHost();

}  // namespace ignova
