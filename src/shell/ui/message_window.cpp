#include "shell/ui/message_window.h"

#include "shell/messages.h"
#include "shell/ui/tool_window_placement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace ignova {

frmMessages::frmMessages(QWidget* parent) : QWidget(parent, Qt::WindowFlags(ToolWindowFlags())) {
  setObjectName("frmMessages");
  setWindowTitle("Ignova Messages");
  lstMessages_ = new QListWidget(this);
  lstMessages_->setObjectName("lstMessages");
  chkAutoScroll_ = new QCheckBox("autoscroll", this);
  chkAutoScroll_->setObjectName("chkAutoScroll");
  chkAutoScroll_->setChecked(true);
  cmdClear_ = new QPushButton("Clear", this);
  cmdClear_->setObjectName("cmdClear");
  cmdExit_ = new QPushButton("Close", this);
  cmdExit_->setObjectName("cmdExit");
  connect(cmdClear_, &QPushButton::clicked, this, &frmMessages::Clear);
  connect(cmdExit_, &QPushButton::clicked, this, &QWidget::hide);
  resize(640, 300);
  Clear();
  LayOut();
}

QString frmMessages::MessageLine(const std::string& text) { return MessageLine(text, QDateTime::currentDateTime()); }

QString frmMessages::MessageLine(const std::string& text, const QDateTime& now) {
  const QLocale locale = QLocale::system();
  // The long time format without the time zone, as the system's clock shows it.
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return locale.toString(now.date(), QLocale::ShortFormat) + ' ' + locale.toString(now.time(), timeFormat.trimmed()) +
         QStringLiteral(" : ") + QString::fromStdString(text);
}

void frmMessages::AddMessage(const std::string& text, bool show) {
  AddMessage(text, show, QDateTime::currentDateTime());
}

void frmMessages::AddMessage(const std::string& text, bool show, const QDateTime& when) {
  ++messageCount_;
  if (messageCount_ > kMessageLineLimit && lstMessages_->count() > 0) delete lstMessages_->takeItem(0);
  lstMessages_->addItem(MessageLine(text, when));
  // From here on nothing may fail towards the caller: the line is in the list.
  if (show && isHidden()) QWidget::show();
  const int newIndex = lstMessages_->count() - 1;
  if (chkAutoScroll_->isChecked() && newIndex > 0) lstMessages_->setCurrentRow(newIndex);
  if (show) {
    raise();
    activateWindow();
  }
}

void frmMessages::Clear() {
  lstMessages_->clear();
  messageCount_ = 0;
}

void frmMessages::closeEvent(QCloseEvent* event) {
  // The close box only hides the window; its lines stay for the next time it is opened.
  event->ignore();
  hide();
}

void frmMessages::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

// Buttons along the bottom (Clear and the check box on the left, Close on the right), the list above.
void frmMessages::LayOut() {
  const int innerHeight = height();
  if (innerHeight < 10) return;
  const QSize buttonSize = cmdClear_->sizeHint().expandedTo(QSize(80, 0));
  const int top = innerHeight - buttonSize.height() - 10;
  cmdClear_->setGeometry(4, top, buttonSize.width(), buttonSize.height());
  chkAutoScroll_->setGeometry(4 + buttonSize.width() + 12, top, chkAutoScroll_->sizeHint().width(), buttonSize.height());
  const QSize exitSize = cmdExit_->sizeHint().expandedTo(QSize(80, 0));
  cmdExit_->setGeometry(width() - exitSize.width() - 10, top, exitSize.width(), exitSize.height());
  lstMessages_->setGeometry(4, 2, width() - 8, std::max(0, top - 12));
  update();
}

void frmMessages::showEvent(QShowEvent* event) {
  // The first time it comes up: inside the main window's work area.
  if (!placed_) {
    placed_ = true;
    PlaceInWorkArea(this, 10);
  }
  QWidget::showEvent(event);
}

}  // namespace ignova
