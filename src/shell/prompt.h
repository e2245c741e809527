// How logic talks to the user without a widget: message boxes, file dialogs and the busy pointer go
// through one interface. The application installs the window implementation; tests install a scripted
// one that records what was asked and answers from a queue.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };

// The answers keep the numbers the system's callers compare with (3 Abort, 4 Retry, 5 Ignore ...).
enum MsgAnswer : int16_t { MsgOk = 1, MsgCancel = 2, MsgAbort = 3, MsgRetry = 4, MsgIgnore = 5, MsgYes = 6, MsgNo = 7 };

struct MsgRequest {
  std::string text;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
  std::string title;          // empty: the program's title
  int defaultButton = 0;      // 0 = first button
};

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::filesystem::path folder;
  std::string fileName;       // proposed name
  std::string filter;         // "Ignova data (*.cad)|*.cad|..." pairs of description and pattern
  std::string defaultExtension;
  bool allowMultiple = false;
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  virtual MsgAnswer ShowMessage(const MsgRequest& request) = 0;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest& request) = 0;
  virtual void SetBusyPointer(bool busy) = 0;
};

// The installed interface; until one is installed, a headless one that writes the message to standard
// error and answers with the request's default button.
UserInterface& UI();
void InstallUserInterface(std::unique_ptr<UserInterface> ui);

MsgAnswer MsgBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const std::string& title = {}, int defaultButton = 0);

// While one lives nobody is there to answer (the program closes on a signal or at the session's end):
// a message box is written to the program log instead of shown and gives the answer that changes
// nothing (Cancel, else No, else Abort, else OK); a file dialog is cancelled. With `toMessageWindow` the
// box's text also goes to the message window as a line: for work a test-bed host asked for, which no
// click may hold up while the user should still read what went wrong.
class UnattendedMessages {
 public:
  explicit UnattendedMessages(bool toMessageWindow = false);
  ~UnattendedMessages();
  UnattendedMessages(const UnattendedMessages&) = delete;
  UnattendedMessages& operator=(const UnattendedMessages&) = delete;

 private:
  bool previous_;
  bool previousToMessageWindow_;
};
bool Unattended();

// An automation call or a host telegram being carried out: no box may hold it, and whoever sent it should
// learn what went wrong. Boxes go unattended to the log and the message window (as UnattendedMessages(true)),
// and the texts of those given while this is the innermost such call are kept for its reply.
class UnattendedCall {
 public:
  UnattendedCall();
  ~UnattendedCall();
  UnattendedCall(const UnattendedCall&) = delete;
  UnattendedCall& operator=(const UnattendedCall&) = delete;

  // The boxes' texts, each on one line, in the order they were given.
  const std::vector<std::string>& BoxTexts() const { return texts_; }
  // The innermost call now running, or nullptr.
  static UnattendedCall* Innermost();
  void NoteBox(const std::string& text) { texts_.push_back(text); }

 private:
  UnattendedMessages unattended_;
  UnattendedCall* outer_;
  std::vector<std::string> texts_;
};

// A scripted user for tests: records every request and answers from queues. An empty queue answers the
// default button (message boxes) or cancel (file dialogs).
class ScriptedUserInterface : public UserInterface {
 public:
  MsgAnswer ShowMessage(const MsgRequest& request) override;
  std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest& request) override;
  void SetBusyPointer(bool busy) override { busy_ = busy; }

  std::vector<MsgAnswer> answers;                                  // taken from the front
  std::vector<std::optional<std::filesystem::path>> fileAnswers;   // taken from the front
  std::vector<MsgRequest> messages;
  std::vector<FileDialogRequest> fileRequests;
  bool busy_ = false;
};

// The system's texts break lines with a carriage return alone or with CR LF (the log keeps them so); a
// window breaks lines at LF. Every CR LF and every lone CR becomes one LF.
std::string WindowLineBreaks(std::string_view text);

// The answer a message box gives when its default button is taken.
MsgAnswer DefaultAnswer(const MsgRequest& request);

}  // namespace ignova
