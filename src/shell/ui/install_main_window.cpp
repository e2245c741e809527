/*
 * Keeps the one main window, its tool windows and the progress layout in a single static record
 * and plugs them into the interfaces through which the rest of the shell reaches them.
 * InstallMainWindow creates all three before it hands any of them out. ReleaseMainWindow goes the
 * other way: it takes back the hooks, the progress view, the message windows and the controls
 * first and destroys the objects afterwards, so those interfaces hold no pointer to a destroyed
 * window. The accessors read the same record and give nullptr while it is empty.
 */
#include "shell/ui/install_main_window.h"

#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/progress.h"
#include "shell/prompt.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_window.h"
#include "shell/ui/performance_window.h"
#include "shell/ui/progress_window.h"
#include "shell/ui/window_user_interface.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <memory>

namespace ignova {
namespace {

// Both windows are children of the main window, so Qt may destroy them before this object goes.
// The QPointers turn null in that case and every call below then does nothing or returns a
// default.
class ToolWindows : public MessageWindows {
 public:
  // Windows of the main window: they stay above it and open inside its work area.
  explicit ToolWindows(QWidget* main) : messages(new frmMessages(main)), performance(new frmPerformance(main)) {}
  // Deleting a child takes it off its parent's list, so the main window does not delete it again;
  // if the main window went first, both pointers are null and delete has no effect.
  ~ToolWindows() override {
    delete messages;
    delete performance;
  }
  void AddMessage(const std::string& text, bool show) override {
    if (messages) messages->AddMessage(text, show);
  }
  void AddEarlierMessage(const std::string& text, bool show, std::chrono::system_clock::time_point when) override {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    if (messages) messages->AddMessage(text, show, QDateTime::fromMSecsSinceEpoch(ms));
  }
  void ClearMessages() override {
    if (messages) messages->Clear();
  }
  void SetPerformanceRow(int row, const std::string& text) override {
    if (performance) performance->SetRow(row, text);
  }
  void SetPerformanceTime(int row, double milliseconds) override {
    if (performance) performance->SetTime(row, milliseconds);
  }
  std::string PerformanceRow(int row) const override {
    return performance ? performance->Row(row) : std::string(kPerformanceInitialText);
  }

  QPointer<frmMessages> messages;
  QPointer<frmPerformance> performance;
};

struct Installed {
  QPointer<MainWindow> window;
  std::unique_ptr<ToolWindows> tools;
  std::shared_ptr<ClsLayout> progress;
};

Installed& State() {
  static Installed state;
  return state;
}

void ShowPerformance() {
  if (frmPerformance* w = PerformanceWindow()) {
    w->show();
    w->raise();
  }
}

void ShowMessages() {
  if (frmMessages* w = MessagesWindow()) {
    w->show();
    w->raise();
    w->activateWindow();
  }
}

}  // namespace

void ShowHelpContents() {
  const std::filesystem::path help = Program().HelpFile;
  // With an error code the query answers false for an unreadable path instead of throwing.
  std::error_code ec;
  if (help.empty() || !std::filesystem::is_regular_file(help, ec)) {
    MsgBox(help.empty() ? std::string("No help file is installed.")
                        : "No help file is installed (" + help.string() + ").",
           MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(help.string()))))
    MsgBox("The help file " + help.string() + " cannot be opened: no program to show it is installed.",
           MsgButtons::Ok, MsgIcon::Exclamation);
}

MainWindow* InstallMainWindow() {
  Installed& s = State();
  if (s.window) return s.window;
  s.window = new MainWindow();
  s.tools = std::make_unique<ToolWindows>(s.window);
  s.progress = std::make_shared<ClsLayout>();
  InstallMainControls(s.window);
  InstallMessageWindows(s.tools.get());
  InstallProgressView(s.progress);
  InstallUserInterface(std::make_unique<WindowUserInterface>());
  MainCommandHooks& hooks = MainCommands();
  // The window is looked up at each call, not captured, so a call without an installed window does
  // nothing.
  hooks.arrangeWindows = [](ArrangeKind kind) {
    if (MainWindow* w = TheMainWindow()) w->Arrange(kind);
  };
  hooks.showPerformanceWindow = ShowPerformance;
  hooks.showMessageWindow = ShowMessages;
  hooks.showHelpContents = ShowHelpContents;
  return s.window;
}

void ReleaseMainWindow() {
  Installed& s = State();
  MainCommandHooks& hooks = MainCommands();
  // A default-constructed set supplies the neutral entries; only the four hooks set by
  // InstallMainWindow are put back, the others keep their values.
  const MainCommandHooks neutral;
  hooks.arrangeWindows = neutral.arrangeWindows;
  hooks.showPerformanceWindow = neutral.showPerformanceWindow;
  hooks.showMessageWindow = neutral.showMessageWindow;
  hooks.showHelpContents = neutral.showHelpContents;
  InstallProgressView(nullptr);
  InstallMessageWindows(nullptr);
  InstallMainControls(nullptr);
  s.progress.reset();
  // The tool windows go before their parent, while their pointers are still valid.
  s.tools.reset();
  delete s.window.data();
  s.window = nullptr;
}

MainWindow* TheMainWindow() { return State().window; }
QMdiArea* MainMdiArea() { return State().window ? State().window->MdiArea() : nullptr; }
frmMessages* MessagesWindow() { return State().tools ? State().tools->messages.data() : nullptr; }
frmPerformance* PerformanceWindow() { return State().tools ? State().tools->performance.data() : nullptr; }
ClsLayout* StatusLayout() { return State().progress.get(); }

}  // namespace ignova
