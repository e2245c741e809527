#include "shell/ui/ignova_application.h"

#include "shell/events.h"

#include <QEvent>

namespace ignova {

IgnovaApplication::IgnovaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool IgnovaApplication::IsQtOwnHandling(int eventType) {
  switch (static_cast<QEvent::Type>(eventType)) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::Expose:
    case QEvent::LayoutRequest:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::ChildPolished:
    case QEvent::WindowStateChange:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::PlatformSurface: return true;
    default: return false;
  }
}

bool IgnovaApplication::notify(QObject* receiver, QEvent* event) {
  // Every event counts: a call that an event brings (a click, a tick, an automation call) is told from a
  // call of the procedure that let the messages run.
  const MessageHandlingScope handling;
  if (event == nullptr || !IsQtOwnHandling(event->type())) return QApplication::notify(receiver, event);
  const QtOwnHandlingScope scope;
  return QApplication::notify(receiver, event);
}

}  // namespace ignova
