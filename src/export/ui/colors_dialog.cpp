/*
 * Lets the user change a list of channel colours, either those of a layout's working copy or the
 * basic ones. The constructor builds one caption and one colour box per row and places the buttons
 * beside the last rows. A click on a box reaches PickColor through the event filter, and the
 * chosen colour waits in colors_ until Confirm stores it, so closing the dialog otherwise changes
 * nothing outside it. boxes_ and colors_ run parallel, indexed by row.
 */
#include "export/ui/colors_dialog.h"

#include "display/init_layouts.h"
#include "display/replot.h"
#include "display/window_geometry.h"
#include "params/cycle_records.h"
#include "shell/events.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace ignova {

namespace {

// Design of the first row and the buttons, in twips.
constexpr int kRowTop = 120;
constexpr int kRowHeight = 255;
constexpr int kLabelLeft = 120, kLabelWidth = 2200;
constexpr int kBoxLeft = 2440, kBoxWidth = 600;
constexpr int kButtonLeft = 3240, kButtonWidth = 1200, kButtonHeight = 375;
constexpr int kCancelTop = 120, kOkTop = 600;
constexpr int kWindowWidth = 4600, kOneRowHeight = 1260;

int Px(int twips) { return static_cast<int>(twips / kTwipsPerPixel + 0.5); }

// Qt's colours against the system's RGB values, red in the low byte.
QColor ToQColor(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
// The inverse of ToQColor: pure red is 255, pure blue 255 << 16. Alpha is dropped.
int32_t FromQColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

}  // namespace

// The reference leads to one static function, so an assignment to it holds for later picks in all
// dialogs.
std::function<std::optional<int32_t>(int32_t start)>& ColorPicker() {
  static std::function<std::optional<int32_t>(int32_t)> picker = [](int32_t start) -> std::optional<int32_t> {
    const QColor c = QColorDialog::getColor(ToQColor(start), QApplication::activeWindow());
    // Qt reports a cancelled pick as an invalid colour.
    if (!c.isValid()) return std::nullopt;
    return FromQColor(c);
  };
  return picker;
}

ColorsDialog::ColorsDialog(int16_t layoutIndex, std::vector<DisplayChannel>* editChannels, QWidget* parent)
    : QDialog(parent), layoutIndex_(layoutIndex), editChannels_(editChannels) {
  setObjectName("frmColors");
  setWindowTitle(QString::fromStdString(GetText(40700)));
  const std::vector<ColorRow> rows =
      layoutIndex_ >= 0 && editChannels_ ? LayoutColorRows(*editChannels_) : BasicColorRows();
  int top = kRowTop;
  std::vector<int> tops;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each row stands 1.4 label heights below the one before.
    if (i > 0) top = static_cast<int>(RoundHalfEven(top + 1.4 * kRowHeight));
    // The rows start at 120, 477 and 834 twips, since 1.4 * 255 is 357. The tops are kept for
    // placing the buttons.
    tops.push_back(top);
    auto* label = new QLabel(QString::fromStdString(rows[i].caption), this);
    label->setObjectName(QString("LblZylinder(%1)").arg(i));
    label->setGeometry(Px(kLabelLeft), Px(top), Px(kLabelWidth), Px(kRowHeight));
    auto* box = new QLabel(this);
    box->setObjectName(QString("lblColor(%1)").arg(i));
    box->setGeometry(Px(kBoxLeft), Px(top), Px(kBoxWidth), Px(kRowHeight));
    box->setAutoFillBackground(true);
    box->setFrameShape(QFrame::Box);
    box->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the click is caught in eventFilter.
    box->installEventFilter(this);
    boxes_.push_back(box);
    // The entry must exist before SetBoxColor, which writes by index.
    colors_.push_back(0);
    SetBoxColor(static_cast<int>(i), rows[i].color);
  }
  auto* ok = new QPushButton(QString::fromStdString(GetText(50000)), this);
  ok->setObjectName("cmdOK");
  auto* cancel = new QPushButton(QString::fromStdString(GetText(50001)), this);
  cancel->setObjectName("cmdCancel");
  int height = kOneRowHeight;
  int okTop = kOkTop, cancelTop = kCancelTop;
  // From two rows on, Cancel is level with the last row but one and OK sits just below the top of
  // the last. With three rows Cancel is at 477, OK at 914 and the height is 834 + 255 + 600 =
  // 1689.
  if (tops.size() >= 2) {
    height = tops.back() + kRowHeight + 600;
    cancelTop = tops[tops.size() - 2];
    okTop = tops.back() + 80;
  }
  cancel->setGeometry(Px(kButtonLeft), Px(cancelTop), Px(kButtonWidth), Px(kButtonHeight));
  ok->setGeometry(Px(kButtonLeft), Px(okTop), Px(kButtonWidth), Px(kButtonHeight));
  setFixedSize(Px(kWindowWidth), Px(height));
  connect(ok, &QPushButton::clicked, this, &ColorsDialog::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Changes the stored value and the visible box together; Confirm reads the stored value only.
void ColorsDialog::SetBoxColor(int row, int32_t color) {
  colors_[static_cast<size_t>(row)] = color;
  QPalette p = boxes_[static_cast<size_t>(row)]->palette();
  p.setColor(QPalette::Window, ToQColor(color));
  boxes_[static_cast<size_t>(row)]->setPalette(p);
}

int32_t ColorsDialog::BoxColor(int row) const { return colors_.at(static_cast<size_t>(row)); }

void ColorsDialog::PickColor(int row) {
  // A row outside the boxes is ignored, because SetBoxColor indexes without a check.
  if (row < 0 || row >= static_cast<int>(boxes_.size())) return;
  if (const std::optional<int32_t> c = ColorPicker()(BoxColor(row))) SetBoxColor(row, *c);
}

bool ColorsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    for (size_t i = 0; i < boxes_.size(); ++i) {
      if (boxes_[i] == watched) {
        PickColor(static_cast<int>(i));
        // The release has been dealt with and goes no further to the label.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ColorsDialog::Confirm() {
  const bool basic = layoutIndex_ < 0 || !editChannels_;
  if (!basic) {
    // The shorter of the two lists sets the limit, and the other channel fields stay as they are.
    for (size_t i = 0; i < colors_.size() && i < editChannels_->size(); ++i) (*editChannels_)[i].Color = colors_[i];
    accept();
    return;
  }
  // The basic colours are stored before the question, so answering No keeps them and leaves the
  // display windows alone.
  StoreBasicColors(colors_);
  accept();
  // Gives the closed dialog time to disappear before the message box comes up.
  LetMessagesRun();
  if (MsgBox(GetText(61092), MsgButtons::YesNo) != MsgYes) return;
  // The layouts need their new colours before the windows are set up and the current cycle is
  // drawn again.
  RecolorLayoutsFromBasicColors();
  InitLayouts(std::nullopt, true, false, false);
  RePlotData(CurrentCycle(), 2, "", 4, false);
}

// Blocks until the dialog closes, so editChannels has to stay valid for that long.
void RunColors(int16_t layoutIndex, std::vector<DisplayChannel>* editChannels) {
  ColorsDialog dialog(layoutIndex, editChannels, QApplication::activeWindow());
  LetMessagesRun();
  dialog.exec();
}

}  // namespace ignova
