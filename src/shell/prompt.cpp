/*
 * Message boxes, file dialogs and the busy pointer are routed through UI(), which picks the
 * installed interface or, while the unattended flag is set, one that answers without asking.
 * MsgBox packs its arguments into a request for that choice. The flag and its message-window
 * companion are shared by the whole program and are set and restored by scoped objects, so these
 * must end in the reverse order of their creation.
 */
#include "shell/prompt.h"

#include "shell/events.h"
#include "shell/log.h"
#include "shell/messages.h"

#include <cstdio>

namespace ignova {
namespace {

class HeadlessUserInterface : public UserInterface {
 public:
  MsgAnswer ShowMessage(const MsgRequest& request) override {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    return DefaultAnswer(request);
  }
  std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
  void SetBusyPointer(bool) override {}
};

std::unique_ptr<UserInterface>& Slot() {
  static std::unique_ptr<UserInterface> ui = std::make_unique<HeadlessUserInterface>();
  return ui;
}

bool& UnattendedFlag() {
  static bool unattended = false;
  return unattended;
}

bool& UnattendedToMessageWindow() {
  static bool toWindow = false;
  return toWindow;
}

MsgAnswer AnswerThatChangesNothing(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return MsgOk;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: return MsgCancel;
    case MsgButtons::YesNo: return MsgNo;
    case MsgButtons::AbortRetryIgnore: return MsgAbort;
  }
  return MsgOk;
}

// CR and LF each become one space and trailing spaces go: "a\r\nb\r\n" gives "a", two spaces, "b".
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class UnattendedUserInterface : public UserInterface {
 public:
  MsgAnswer ShowMessage(const MsgRequest& request) override {
    const MsgAnswer answer = AnswerThatChangesNothing(request.buttons);
    // The answer is fixed beforehand and whatever is thrown here is swallowed, so a failed log
    // write cannot reach the code that asked. It does skip the steps after it, the message window
    // and the note for the call.
    try {
      WriteLog(OneLine(request.text), "Unattended", answer);
      if (UnattendedToMessageWindow()) AddMessage(OneLine(request.text), true);
      if (UnattendedCall* call = UnattendedCall::Innermost()) call->NoteBox(OneLine(request.text));
    } catch (...) {
    }
    return answer;
  }
  std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
  void SetBusyPointer(bool busy) override {
    // Goes to Slot() directly: UI() would return this same object while unattended and recurse.
    if (!EventProcessingSuspended()) Slot()->SetBusyPointer(busy);
  }
};

}  // namespace

// The earlier values are kept, so the end of an inner scope leaves an outer one in force. An inner
// scope opened with false also stops the message window lines until it ends.
UnattendedMessages::UnattendedMessages(bool toMessageWindow)
    : previous_(UnattendedFlag()), previousToMessageWindow_(UnattendedToMessageWindow()) {
  UnattendedFlag() = true;
  UnattendedToMessageWindow() = toMessageWindow;
}
UnattendedMessages::~UnattendedMessages() {
  UnattendedFlag() = previous_;
  UnattendedToMessageWindow() = previousToMessageWindow_;
}
bool Unattended() { return UnattendedFlag(); }

namespace {
UnattendedCall*& InnermostCall() {
  static UnattendedCall* call = nullptr;
  return call;
}
}  // namespace

// The calls form a stack through outer_; a box is noted only by the top one, and the destructor
// makes the enclosing call the innermost again.
UnattendedCall::UnattendedCall() : unattended_(true), outer_(InnermostCall()) { InnermostCall() = this; }
UnattendedCall::~UnattendedCall() { InnermostCall() = outer_; }
UnattendedCall* UnattendedCall::Innermost() { return InnermostCall(); }

MsgAnswer DefaultAnswer(const MsgRequest& request) {
  static const std::vector<MsgAnswer> kOk{MsgOk}, kOkCancel{MsgOk, MsgCancel},
      kAri{MsgAbort, MsgRetry, MsgIgnore}, kYnc{MsgYes, MsgNo, MsgCancel}, kYn{MsgYes, MsgNo},
      kRc{MsgRetry, MsgCancel};
  const std::vector<MsgAnswer>* buttons = &kOk;
  switch (request.buttons) {
    case MsgButtons::Ok: buttons = &kOk; break;
    case MsgButtons::OkCancel: buttons = &kOkCancel; break;
    case MsgButtons::AbortRetryIgnore: buttons = &kAri; break;
    case MsgButtons::YesNoCancel: buttons = &kYnc; break;
    case MsgButtons::YesNo: buttons = &kYn; break;
    case MsgButtons::RetryCancel: buttons = &kRc; break;
  }
  // A negative index counts as the first button, and one past the end falls back to it: 2 gives
  // Cancel for YesNoCancel but Yes for YesNo.
  const size_t index = request.defaultButton >= 0 ? static_cast<size_t>(request.defaultButton) : 0;
  return index < buttons->size() ? (*buttons)[index] : buttons->front();
}

std::string WindowLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    // Skips the LF of a CR LF pair, so "a\r\nb\rc" becomes "a\nb\nc".
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

UserInterface& UI() {
  static UnattendedUserInterface unattended;
  // Decided at each call; a reference kept from before an unattended scope would still reach the
  // installed interface.
  if (Unattended()) return unattended;
  return *Slot();
}

void InstallUserInterface(std::unique_ptr<UserInterface> ui) {
  // Null is ignored, so UI() can dereference the slot unchecked. The former interface is destroyed
  // here, and references to it end with it.
  if (ui) Slot() = std::move(ui);
}

MsgAnswer MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                 int defaultButton) {
  return UI().ShowMessage(MsgRequest{text, buttons, icon, title, defaultButton});
}

MsgAnswer ScriptedUserInterface::ShowMessage(const MsgRequest& request) {
  messages.push_back(request);
  if (answers.empty()) return DefaultAnswer(request);
  // A queued answer is returned as it stands, whether or not the request's buttons offer it.
  const MsgAnswer a = answers.front();
  answers.erase(answers.begin());
  return a;
}

std::optional<std::filesystem::path> ScriptedUserInterface::ChooseFile(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  if (fileAnswers.empty()) return std::nullopt;
  // Copied before the erase, which would invalidate a reference; a queued nullopt plays a
  // cancelled dialog.
  auto a = fileAnswers.front();
  fileAnswers.erase(fileAnswers.begin());
  return a;
}

}  // namespace ignova
