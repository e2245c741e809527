// Ignova: wires the subsystems together and runs the start-up.
#include "shell/instance_lock.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "shell/ui/ignova_application.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/unattended_close.h"
#include "shell/ui/window_user_interface.h"
#include "app/set_up_demo_source.h"
#include "app/wiring.h"
#include "testbed/automation/automation_bus.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
  // A second copy of this executable ends here, before it touches any file or opens any window.
  const std::filesystem::path executable = ignova::ExecutablePath();
  static ignova::InstanceLock lock(executable);
  if (lock.HeldElsewhere()) return 0;

  ignova::IgnovaApplication app(argc, argv);
  ignova::SetProgramFolder(executable.empty() ? ignova::ExecutableFolder() : executable.parent_path());
  ignova::InstallUserInterface(std::make_unique<ignova::WindowUserInterface>());
  ignova::app::UseSetUpDemoSource();
  ignova::app::WireProgram();
  ignova::CloseUnattendedWhenAsked(app);

  // Message boxes during start-up must not end the program when they close.
  QApplication::setQuitOnLastWindowClosed(false);
  ignova::Main();
  QApplication::setQuitOnLastWindowClosed(true);
  // Automation clients reach the program once it has started.
  QString busError;
  if (!ignova::PublishAutomation(&busError)) ignova::AddMessage(ignova::GetText(64752, busError.toStdString()));
  const int code = QApplication::exec();
  ignova::WithdrawAutomation();
  ignova::app::ReleaseDisplay();
  ignova::ReleaseMainWindow();
  return code;
}
