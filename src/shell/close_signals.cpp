#include "shell/close_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace ignova {
namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_received = 0;

// Only async-signal-safe calls here.
extern "C" void OnTerminationSignal(int signalNumber) {
  if (g_received != 0) {
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    return;
  }
  g_received = signalNumber;
  const char byte = static_cast<char>(signalNumber);
  const int saved = errno;
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

std::function<void()>& CloseAction() {
  static std::function<void()> action;
  return action;
}

}  // namespace

void CloseOnTerminationSignals(std::function<void()> close) {
  CloseAction() = std::move(close);
  if (g_pipe[0] >= 0) return;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;

  // The notifier lives as long as the program; it belongs to no window.
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) > 0) {
    }
    notifier->setEnabled(false);
    if (CloseAction()) CloseAction()();
  });

  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : kSignals) {
    // A signal ignored by whoever started the program (nohup, a background job) stays ignored.
    struct sigaction previous {};
    if (::sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

}  // namespace ignova
