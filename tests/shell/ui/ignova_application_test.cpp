// The application object keeps messages from running inside Qt's own resize, move, show, hide, paint and
// layout handling: a handler that lets messages run there leaves what waits for the next turn of the
// event loop, while the same call outside such an event lets it run at once.
#include "shell/events.h"
#include "shell/ui/ignova_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace ignova {
namespace {

// A window that lets messages run while it handles one event type and notes whether a call queued
// before the event ran meanwhile.
class Probe : public QWidget {
 public:
  explicit Probe(QEvent::Type watched) : watched_(watched) {}

  bool queuedRanInside = false;
  int handled = 0;
  bool queuedRan = false;

  void Queue() {
    queuedRan = false;
    QTimer::singleShot(0, this, [this] { queuedRan = true; });
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == watched_) {
      ++handled;
      LetMessagesRun();
      LetMessagesRunWithoutUserInput();
      queuedRanInside = queuedRanInside || queuedRan;
    }
    return QWidget::event(e);
  }

 private:
  QEvent::Type watched_;
};

struct QtEventCase {
  std::string name;
  QEvent::Type type;
  bool shownFirst;
  std::function<void(Probe&)> deliver;
};

TEST(IgnovaApplication, MessagesWaitWhileQtHandlesItsOwnEvents) {
  ASSERT_NE(dynamic_cast<IgnovaApplication*>(QApplication::instance()), nullptr)
      << "window tests run under the program's application object";
  const std::vector<QtEventCase> cases = {
      {"resize of a shown window", QEvent::Resize, true, [](Probe& w) { w.resize(w.width() + 40, 90); }},
      {"move of a shown window", QEvent::Move, true, [](Probe& w) { w.move(w.x() + 7, w.y() + 5); }},
      {"show", QEvent::Show, false, [](Probe& w) { w.show(); }},
      {"pending resize sent by the show", QEvent::Resize, false,
       [](Probe& w) {
         w.resize(220, 110);
         w.show();
       }},
      {"hide", QEvent::Hide, true, [](Probe& w) { w.hide(); }},
      {"paint", QEvent::Paint, true, [](Probe& w) { w.repaint(); }},
      {"layout request", QEvent::LayoutRequest, true,
       [](Probe& w) {
         QEvent e(QEvent::LayoutRequest);
         QApplication::sendEvent(&w, &e);
       }},
      {"polish", QEvent::Polish, true,
       [](Probe& w) {
         QEvent e(QEvent::Polish);
         QApplication::sendEvent(&w, &e);
       }},
  };
  for (const QtEventCase& c : cases) {
    SCOPED_TRACE(c.name);
    Probe w(c.type);
    if (c.shownFirst) {
      w.resize(200, 100);
      w.show();
      QApplication::processEvents();
    }
    w.Queue();
    c.deliver(w);
    EXPECT_GE(w.handled, 1) << "the event reached the window";
    EXPECT_FALSE(w.queuedRanInside);
    EXPECT_FALSE(InsideQtOwnHandling()) << "the scope closes with the event";
    QApplication::processEvents();
    EXPECT_TRUE(w.queuedRan) << "what waited runs at the next turn";
  }
}

TEST(IgnovaApplication, OutsideQtsOwnEventsMessagesRunAtOnce) {
  Probe w(QEvent::Resize);
  w.Queue();
  LetMessagesRun();
  EXPECT_TRUE(w.queuedRan);
}

TEST(IgnovaApplication, NestedScopesHoldMessagesUntilTheOutermostCloses) {
  Probe w(QEvent::Resize);
  w.Queue();
  {
    const QtOwnHandlingScope outer;
    {
      const QtOwnHandlingScope inner;
      LetMessagesRun();
    }
    EXPECT_TRUE(InsideQtOwnHandling());
    LetMessagesRun();
    EXPECT_FALSE(w.queuedRan);
  }
  EXPECT_FALSE(InsideQtOwnHandling());
  LetMessagesRun();
  EXPECT_TRUE(w.queuedRan);
}

}  // namespace
}  // namespace ignova
