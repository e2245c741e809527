// frmMessages: the program's running message log for the user, one program-wide window that hides
// rather than closes.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <cstdint>
#include <string>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace ignova {

class frmMessages : public QWidget {
  Q_OBJECT
 public:
  explicit frmMessages(QWidget* parent = nullptr);

  // Appends "date time : text", pushing out the oldest line beyond 100; `show` brings the window up.
  void AddMessage(const std::string& text, bool show);
  // The same for a line added at `when`, before the window existed.
  void AddMessage(const std::string& text, bool show, const QDateTime& when);
  // Empties the list and the message count (the Clear button, and at creation).
  void Clear();
  int64_t MessageCount() const { return messageCount_; }
  QListWidget* List() const { return lstMessages_; }

  // The message line for `text` at the current date and time, or at `when`.
  static QString MessageLine(const std::string& text);
  static QString MessageLine(const std::string& text, const QDateTime& when);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();

  QListWidget* lstMessages_;
  QCheckBox* chkAutoScroll_;
  QPushButton* cmdClear_;
  QPushButton* cmdExit_;
  int64_t messageCount_ = 0;
  bool placed_ = false;
};

}  // namespace ignova
