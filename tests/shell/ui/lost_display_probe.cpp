// A program of its own for the lost-display test: the unattended close installed as the program installs
// it, on the X11 platform of a virtual display, with the close's file-writing steps standing in as files
// ("autosave", "Sensors.ini") in the program folder. It prints "ready" and waits for a line on its input;
// by then the test has ended the display. Then the display library meets the broken connection, on the
// main thread ("main") or on a thread of its own ("thread"; the main thread then calls the library too and
// runs the event loop).
#include "shell/close_app.h"
#include "shell/program.h"
#include "shell/shell_hooks.h"
#include "shell/ui/unattended_close.h"

#include <QGuiApplication>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

// Last: the X11 headers define names that Qt's headers use.
#include <X11/Xlib.h>

namespace {

void Mark(const std::string& name) { std::ofstream(ignova::Program().ProgramFolder / name) << name; }

// The state letter of a thread of this process ('S': asleep).
char ThreadState(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string where = argv[1];
  QGuiApplication app(argc, argv);
  ignova::Program().ProgramFolder = argv[2];
  ignova::Program().TachyxActive = true;
  ignova::ShellHooks& h = ignova::ShellHook();
  h.saveData = [](bool isSetup, bool isAutosave) {
    if (isSetup && isAutosave) Mark("autosave");
  };
  h.saveSensors = [] { Mark("Sensors.ini"); };
  ignova::CloseUnattendedWhenAsked(app);
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return 2;
  Display* display = x11->display();

  std::puts("ready");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);

  if (where == "main") {
    XSync(display, False);
    return 3;  // the close ends the process before
  }
  std::atomic<pid_t> tid{0};
  std::thread([&] {
    tid = static_cast<pid_t>(::syscall(SYS_gettid));
    XSync(display, False);
  }).detach();
  // The thread is inside the display library's error handling (asleep there) before the main thread
  // goes back to its event loop, which meets the broken connection too.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((tid == 0 || ThreadState(tid) != 'S') && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A call of the main thread into the library meanwhile must not wait for the other thread.
  XSync(display, False);
  return QGuiApplication::exec() == 0 ? 4 : 5;
}
