// When the event loop ran: an object that keeps one posted event of its own waiting, so that every pass
// that lets waiting messages run delivers it once and calls `onRun`.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace ignova::test {

class EventLoopRuns : public QObject {
 public:
  explicit EventLoopRuns(std::function<void()> onRun) : onRun_(std::move(onRun)) { Post(); }

  bool event(QEvent* e) override {
    if (e->type() != kType) return QObject::event(e);
    onRun_();
    Post();
    return true;
  }

 private:
  static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 731);
  void Post() { QCoreApplication::postEvent(this, new QEvent(kType)); }
  std::function<void()> onRun_;
};

}  // namespace ignova::test
