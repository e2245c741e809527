/*
 * Shows stage times in a grid of labels and puts off formatting while nobody can see it. SetTime
 * formats at once when the window is visible; otherwise it stores the number and sets the row's
 * flag. That flag says whether the stored number or the label is current: Row reads by it, and
 * showEvent uses it to move kept numbers into their labels. Closing merely hides the window, so
 * labels and kept times survive until it comes up again.
 */
#include "shell/ui/performance_window.h"

#include "shell/messages.h"
#include "shell/ui/tool_window_placement.h"
#include "shell/texts.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>

namespace ignova {
namespace {

// Rows 0 to 10 take their names from the text table; rows 11 to 13 keep their design names.
std::string RowName(int row) {
  // The position in this list is the row, and the numbers are not in sequence: row 4 takes 10054
  // and row 10 takes 10053.
  static const int kIds[] = {10049, 10050, 10051, 10052, 10054, 10055, 10056, 10057, 10058, 10059, 10053};
  if (row <= 10) return GetText(kIds[row]);
  if (row == 11) return "data handling Total : ";
  if (row == 12) return "Total All : ";
  return "Offline Blockaverage : ";
}

QLabel* RowLabel(QWidget* parent, const char* name, int row, const QString& text, Qt::Alignment align) {
  auto* label = new QLabel(text, parent);
  // The labels of a column share one object name; the "index" property tells their rows apart.
  label->setObjectName(name);
  label->setProperty("index", row);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(align | Qt::AlignVCenter);
  return label;
}

}  // namespace

frmPerformance::frmPerformance(QWidget* parent) : QWidget(parent, Qt::WindowFlags(ToolWindowFlags())) {
  setObjectName("frmPerformance");
  setWindowTitle("Ignova Performance");
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  for (int row = 0; row < kPerformanceRowCount; ++row) {
    const auto i = static_cast<size_t>(row);
    lblMember_[i] = RowLabel(this, "lblMember", row, QString::fromStdString(RowName(row)), Qt::AlignRight);
    lblTime_[i] = RowLabel(this, "lblTime", row, kPerformanceInitialText, Qt::AlignRight);
    lblTime_[i]->setMinimumWidth(70);
    lblUnit_[i] = RowLabel(this, "lblUnit", row, "[ms]", Qt::AlignLeft);
    grid->addWidget(lblMember_[i], row, 0);
    grid->addWidget(lblTime_[i], row, 1);
    grid->addWidget(lblUnit_[i], row, 2);
  }
}

void frmPerformance::SetRow(int row, const std::string& text) {
  if (row < 0 || row >= kPerformanceRowCount) return;
  // A text set directly replaces a kept time. With the flag left on, Row would still return the
  // old number and the next showing would overwrite this text.
  timeKept_[static_cast<size_t>(row)] = false;
  lblTime_[static_cast<size_t>(row)]->setText(QString::fromStdString(text));
}

void frmPerformance::SetTime(int row, double milliseconds) {
  if (row < 0 || row >= kPerformanceRowCount) return;
  if (isVisible()) {
    SetRow(row, FormatPerformanceTime(milliseconds));
    return;
  }
  keptTime_[static_cast<size_t>(row)] = milliseconds;
  timeKept_[static_cast<size_t>(row)] = true;
}

std::string frmPerformance::Row(int row) const {
  if (row < 0 || row >= kPerformanceRowCount) return {};
  const auto i = static_cast<size_t>(row);
  if (timeKept_[i]) return FormatPerformanceTime(keptTime_[i]);
  return lblTime_[i]->text().toStdString();
}

void frmPerformance::ShowKeptTimes() {
  for (int row = 0; row < kPerformanceRowCount; ++row) {
    const auto i = static_cast<size_t>(row);
    // SetRow also clears the flag, so later reads come from the label.
    if (timeKept_[i]) SetRow(row, FormatPerformanceTime(keptTime_[i]));
  }
}

QLabel* frmPerformance::Member(int row) const {
  if (row < 0 || row >= kPerformanceRowCount) return nullptr;
  return lblMember_[static_cast<size_t>(row)];
}

void frmPerformance::closeEvent(QCloseEvent* event) {
  // Refusing the event stops Qt from closing the window; hiding it is then done by hand.
  event->ignore();
  hide();
}

void frmPerformance::showEvent(QShowEvent* event) {
  // The first time it comes up: inside the main window's work area.
  if (!placed_) {
    // Placed once only, so a position the user chooses later is kept.
    placed_ = true;
    PlaceInWorkArea(this, 40);
  }
  ShowKeptTimes();
  QWidget::showEvent(event);
}

}  // namespace ignova
