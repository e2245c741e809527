/*
 * Turns the program's prompt requests into modal Qt dialogs and the user's choice back into the
 * program's own answers. A message box takes its buttons from MessageButtons as pairs, and the
 * same pairs translate the pressed button afterwards. File dialogs get their filter list from
 * NameFilters and yield a path or nothing. The busy pointer is shared state: a message box lifts
 * it while it waits and puts it back after, and the destructor removes one that is still set.
 */
#include "shell/ui/window_user_interface.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>

namespace ignova {

// The order matters to ShowMessage, whose `defaultButton` is a zero-based index into this list: 1
// with YesNoCancel makes No the default.
std::vector<std::pair<QMessageBox::StandardButton, MsgAnswer>> MessageButtons(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return {{QMessageBox::Ok, MsgOk}};
    case MsgButtons::OkCancel: return {{QMessageBox::Ok, MsgOk}, {QMessageBox::Cancel, MsgCancel}};
    case MsgButtons::AbortRetryIgnore:
      return {{QMessageBox::Abort, MsgAbort}, {QMessageBox::Retry, MsgRetry}, {QMessageBox::Ignore, MsgIgnore}};
    case MsgButtons::YesNoCancel:
      return {{QMessageBox::Yes, MsgYes}, {QMessageBox::No, MsgNo}, {QMessageBox::Cancel, MsgCancel}};
    case MsgButtons::YesNo: return {{QMessageBox::Yes, MsgYes}, {QMessageBox::No, MsgNo}};
    case MsgButtons::RetryCancel: return {{QMessageBox::Retry, MsgRetry}, {QMessageBox::Cancel, MsgCancel}};
  }
  // A value that no case names still gets a button, so the box can be answered.
  return {{QMessageBox::Ok, MsgOk}};
}

QMessageBox::Icon MessageIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QStringList NameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList filters;
  // Takes the parts two by two, description then patterns. A last part without a partner is
  // dropped, and an empty filter splits into one empty part and so gives no filters.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns = patterns.replace(';', ' ').simplified();
    const QString description = parts[i].trimmed();
    // A description that already names its patterns is taken as it is.
    if (description.endsWith(QStringLiteral("(%1)").arg(patterns)))
      filters << description;
    else
      filters << QStringLiteral("%1 (%2)").arg(description, patterns);
  }
  return filters;
}

WindowUserInterface::~WindowUserInterface() {
  // The override belongs to the application, not to this object, so it would outlast it.
  if (busy_ && QApplication::instance() != nullptr) QApplication::restoreOverrideCursor();
}

MsgAnswer WindowUserInterface::ShowMessage(const MsgRequest& request) {
  const auto buttons = MessageButtons(request.buttons);
  QMessageBox box(MessageIcon(request.icon), QString::fromStdString(request.title.empty() ? defaultTitle_ : request.title),
                  QString::fromStdString(WindowLineBreaks(request.text)), QMessageBox::NoButton,
                  QApplication::activeWindow());
  // The texts are plain: a path or a value with "<" in it is shown as it is.
  box.setTextFormat(Qt::PlainText);
  QAbstractButton* escape = nullptr;
  for (size_t i = 0; i < buttons.size(); ++i) {
    QPushButton* button = box.addButton(buttons[i].first);
    if (static_cast<int>(i) == request.defaultButton) box.setDefaultButton(button);
    // Escape answers Cancel where there is one, Ok in a box that has only Ok; other sets need a button.
    if (buttons[i].second == MsgCancel || (buttons.size() == 1 && buttons[i].second == MsgOk)) escape = button;
  }
  // An index outside the set, such as -1 or 3 for two buttons, has matched nothing in the loop.
  if (box.defaultButton() == nullptr) box.setDefaultButton(qobject_cast<QPushButton*>(box.buttons().value(0)));
  box.setEscapeButton(escape);
  // The pointer is the user's again while a question is up.
  const bool wasBusy = busy_;
  // This call clears `busy_`, hence the copy taken before it.
  if (wasBusy) SetBusyPointer(false);
  box.exec();
  if (wasBusy) SetBusyPointer(true);
  const auto pressed = box.standardButton(box.clickedButton());
  for (const auto& [button, answer] : buttons)
    if (button == pressed) return answer;
  // Reached when no button was pressed: the box then reports NoButton, which is in no pair.
  return DefaultAnswer(request);
}

std::optional<std::filesystem::path> WindowUserInterface::ChooseFile(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving may name a file that does not exist yet; opening may not.
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder.string()));
  const QStringList filters = NameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  std::string suffix = request.defaultExtension;
  if (!suffix.empty() && suffix.front() == '.') suffix.erase(0, 1);
  if (!suffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(suffix));
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  // Cancelling gives an empty result, not an empty path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

void WindowUserInterface::SetBusyPointer(bool busy) {
  if (busy == busy_ || QApplication::instance() == nullptr) return;
  // One state, not a stack: any number of "busy" calls are undone by one "not busy".
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  // Set only after a real change, so true stands for exactly one override to restore.
  busy_ = busy;
}

}  // namespace ignova
