/*
 * Shows the shell's message requests as modal Qt message boxes and translates the pressed button
 * back into the shell's answer. ButtonsOf supplies one list of button and answer pairs that serves
 * three steps: filling the box, choosing the default button and looking up the result. A
 * QApplication must exist before any of this is called.
 */
#include "tuner/ui/message_box_ui.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>
#include <vector>

namespace ignova {
namespace {

// The order matters, because request.defaultButton is a position in this list.
std::vector<std::pair<QMessageBox::StandardButton, MsgAnswer>> ButtonsOf(MsgButtons buttons) {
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
  // Reached only by a value outside the enumerators, which still gets a box that can be closed.
  return {{QMessageBox::Ok, MsgOk}};
}

QMessageBox::Icon IconOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

MsgAnswer MessageBoxInterface::ShowMessage(const MsgRequest& request) {
  QMessageBox box(QApplication::activeWindow());
  box.setIcon(IconOf(request.icon));
  box.setWindowTitle(request.title.empty() ? QApplication::applicationName()
                                           : QString::fromStdString(request.title));
  box.setText(QString::fromStdString(request.text));
  const auto buttons = ButtonsOf(request.buttons);
  QMessageBox::StandardButtons standard;
  for (const auto& [button, answer] : buttons) standard |= button;
  box.setStandardButtons(standard);
  // The sign is tested before the cast to size_t. For YesNo a defaultButton of 1 selects No, while
  // -1 or 2 falls back to Yes.
  const size_t defaultIndex = request.defaultButton >= 0 && static_cast<size_t>(request.defaultButton) < buttons.size()
                                  ? static_cast<size_t>(request.defaultButton)
                                  : 0;
  box.setDefaultButton(buttons[defaultIndex].first);
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const auto& [button, answer] : buttons) {
    if (button == pressed) return answer;
  }
  // Closed by Escape or the title bar: the box's escape answer.
  return buttons.size() == 1 ? buttons.front().second : MsgCancel;
}

std::optional<std::filesystem::path> MessageBoxInterface::ChooseFile(const FileDialogRequest&) {
  return std::nullopt;
}

// Qt keeps override cursors on a stack, so each call with true needs one with false before the
// normal pointer returns.
void MessageBoxInterface::SetBusyPointer(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace ignova
