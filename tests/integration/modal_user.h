// The user of a modal window that a command of the program opens: the test's steps run from a timer of
// the window's own event loop once the window is up and active, as a user acts on what is on the screen.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace ignova::test {

// Runs `open` (which returns once the window is closed) and `act` once with the window of type W as soon
// as it is the active window. `act` closes the window; a window still open long after is closed here, so
// the test fails instead of hanging. True when `act` ran.
template <typename W>
bool PlayModal(const std::function<void()>& open, const std::function<void(W&)>& act) {
  QTimer poll;
  int polls = 0;
  bool acted = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (++polls > 3000) {
      modal->close();
      return;
    }
    auto* window = dynamic_cast<W*>(modal);
    if (window == nullptr || acted || !window->isActiveWindow()) return;
    acted = true;
    act(*window);
  });
  poll.start(5);
  open();
  return acted;
}

}  // namespace ignova::test
