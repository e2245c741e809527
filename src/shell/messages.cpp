/*
 * Passes messages and performance rows on to the one installed MessageWindows object. While none
 * is installed, messages wait in a queue with their time, whereas row writes are dropped.
 * InstallMessageWindows replays the queue once and empties it; after an install of nullptr,
 * queueing starts again.
 */
#include "shell/messages.h"

#include "shell/texts.h"
#include "shell/utilities.h"

#include <QLocale>

#include <deque>

namespace ignova {
namespace {

MessageWindows*& Installed() {
  static MessageWindows* windows = nullptr;
  return windows;
}

struct EarlierLine {
  std::string text;
  bool show = false;
  std::chrono::system_clock::time_point when;
};

std::deque<EarlierLine>& Earlier() {
  static std::deque<EarlierLine> lines;
  return lines;
}

}  // namespace

void AddMessage(const std::string& text, bool show) {
  if (MessageWindows* w = Installed()) {
    w->AddMessage(text, show);
    return;
  }
  std::deque<EarlierLine>& lines = Earlier();
  // The time is taken now, since the replay may come much later. With 100 lines waiting, the next
  // one pushes out the oldest.
  lines.push_back({text, show, std::chrono::system_clock::now()});
  while (lines.size() > static_cast<size_t>(kMessageLineLimit)) lines.pop_front();
}

void frmMessagesInit() {
  if (MessageWindows* w = Installed()) {
    w->ClearMessages();
  } else {
    Earlier().clear();
  }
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
  // The number is formatted with a point first, so only that one character has to be exchanged:
  // 12.5 becomes "12,5  " where the system uses a comma.
  const QString point = QLocale::system().decimalPoint();
  if (point != ".") ReplaceAll(text, ".", point.toStdString());
  return text + "  ";
}

void MessageWindows::SetPerformanceTime(int row, double milliseconds) {
  SetPerformanceRow(row, FormatPerformanceTime(milliseconds));
}

void SetPerformanceTime(int row, double milliseconds) {
  if (MessageWindows* w = Installed()) w->SetPerformanceTime(row, milliseconds);
}

void InstallMessageWindows(MessageWindows* windows) {
  // Set before the replay, so a message added during it goes straight to the windows and does not
  // change the queue being walked.
  Installed() = windows;
  if (windows == nullptr) return;
  for (const EarlierLine& line : Earlier()) windows->AddEarlierMessage(line.text, line.show, line.when);
  Earlier().clear();
}

}  // namespace ignova
