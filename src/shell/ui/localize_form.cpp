/*
 * Translates the captions of a finished window in place, with LocalizeCaption supplying the text.
 * LocalizeForm walks all descendants at any depth, and LocalizeObject picks the caption property
 * that fits the object's class; other classes are passed over.
 */
#include "shell/ui/localize_form.h"

#include "shell/texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include <string>

namespace ignova {
namespace {

// An unchanged caption is returned as it came, without the way through std::string and back.
QString Localized(const QString& caption, std::string_view separator) {
  const std::string design = caption.toStdString();
  const std::string text = LocalizeCaption(design, separator);
  return text == design ? caption : QString::fromStdString(text);
}

void LocalizeObject(QObject* object, std::string_view separator) {
  if (auto* label = qobject_cast<QLabel*>(object)) {
    label->setText(Localized(label->text(), separator));
  } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    button->setText(Localized(button->text(), separator));
  } else if (auto* frame = qobject_cast<QGroupBox*>(object)) {
    frame->setTitle(Localized(frame->title(), separator));
  } else if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
    for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, Localized(tabs->tabText(i), separator));
  } else if (auto* action = qobject_cast<QAction*>(object)) {
    // A menu's title is the text of its menu action, so menus are translated here too.
    if (!action->isSeparator()) action->setText(Localized(action->text(), separator));
  }
}

}  // namespace

void LocalizeForm(QWidget* window, std::string_view separator) {
  if (window == nullptr) return;
  // findChildren does not include the window itself, so its title is translated separately below.
  // Widgets added after this call keep their design captions.
  for (QObject* object : window->findChildren<QObject*>()) LocalizeObject(object, separator);
  window->setWindowTitle(Localized(window->windowTitle(), separator));
}

}  // namespace ignova
