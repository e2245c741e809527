#include "shell/messages.h"

#include "shell/texts.h"
#include "shell/utilities.h"

#include <QLocale>

namespace ignova {
namespace {

MessageWindows*& Installed() {
  static MessageWindows* windows = nullptr;
  return windows;
}

}  // namespace

void AddMessage(const std::string& text, bool show) {
  if (MessageWindows* w = Installed()) w->AddMessage(text, show);
}

void frmMessagesInit() {
  if (MessageWindows* w = Installed()) w->ClearMessages();
}

void SetPerformanceRow(int row, const std::string& text) {
  if (MessageWindows* w = Installed()) w->SetPerformanceRow(row, text);
}

std::string PerformanceRow(int row) {
  if (MessageWindows* w = Installed()) return w->PerformanceRow(row);
  return kPerformanceInitialText;
}

std::string FormatPerformanceTime(double milliseconds) {
  std::string text = FormatWithPoint(milliseconds, std::string_view("0.0"));
  const QString point = QLocale::system().decimalPoint();
  if (point != ".") ReplaceAll(text, ".", point.toStdString());
  return text + "  ";
}

void SetPerformanceTime(int row, double milliseconds) {
  SetPerformanceRow(row, FormatPerformanceTime(milliseconds));
}

void InstallMessageWindows(MessageWindows* windows) { Installed() = windows; }

}  // namespace ignova
