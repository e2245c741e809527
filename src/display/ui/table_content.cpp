/*
 * Mirrors the state of a table window in Qt widgets and passes the user's input back to it. The
 * table holds positions, colours, texts and scroll values; Sync copies them all into the widgets,
 * SyncCell a single text. In the other direction, scroll bar moves, toolbar buttons and resizes
 * only call the table and change no widget here themselves. A flag set during Sync keeps the
 * widgets' own change signals from being taken for user input.
 */
#include "display/ui/table_content.h"

#include "display/default_colors.h"
#include "display/ui/window_capture.h"
#include "display/window_geometry.h"
#include "shell/texts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>

namespace ignova {

namespace {

constexpr int kToolbarTextId = 40919;  // "Properties"
constexpr int kCopyTextId = 64150;     // "Copy picture to clipboard"

QColor ToQColor(int32_t color) {
  const RgbColor c = ToRgb(color);
  return QColor(c.red, c.green, c.blue);
}

void Place(QWidget* w, const TableControl& c) {
  w->setGeometry(TwipsToPixels(c.left), TwipsToPixels(c.top), TwipsToPixels(c.width), TwipsToPixels(c.height));
  w->setVisible(c.visible);
  w->setEnabled(c.enabled);
}

void Colour(QWidget* w, const TableControl& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, ToQColor(c.foreColor));
  p.setColor(QPalette::Text, ToQColor(c.foreColor));
  // A negative back colour means none is set, and the palette's base colour stays as it was.
  if (c.backColor >= 0) p.setColor(QPalette::Base, ToQColor(c.backColor));
  w->setPalette(p);
}

// The text is written only when it differs, which spares the label a new layout and repaint when a
// refresh brings the same value.
void SetText(QLabel* label, const std::string& text) {
  const QString q = QString::fromStdString(text);
  if (label->text() != q) label->setText(q);
}

void SetText(QLineEdit* cell, const std::string& text) {
  const QString q = QString::fromStdString(text);
  if (cell->text() != q) cell->setText(q);
}

// Setting the range can clamp the old value and so emit valueChanged. With the signals blocked,
// that intermediate value does not reach the table as a scroll by the user.
void SyncBar(QScrollBar* bar, const TableScrollBar& state) {
  const QSignalBlocker block(bar);
  Place(bar, state.frame);
  bar->setRange(0, state.max);
  bar->setValue(state.value);
}

}  // namespace

// Every widget gets this object or the panel as its parent, so Qt deletes them with it and the raw
// pointers need no clean-up. The column headers are made once here, because their number is fixed;
// row labels, units and cells come and go in Sync.
TableContent::TableContent(TableWindow& table, QWidget* parent)
    : QWidget(parent),
      table_(table),
      panel_(new QWidget(this)),
      hScroll_(new QScrollBar(Qt::Horizontal, this)),
      vScroll_(new QScrollBar(Qt::Vertical, this)),
      filler_(new QPushButton(this)),
      toolbar_(new QToolBar(this)) {
  QFont small = font();
  small.setPixelSize(12);
  setFont(small);
  panel_->setObjectName(QStringLiteral("Picture1"));
  hScroll_->setObjectName(QStringLiteral("HScroll1"));
  vScroll_->setObjectName(QStringLiteral("VScroll1"));
  filler_->setObjectName(QStringLiteral("Command1"));
  toolbar_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar_->setIconSize(QSize(16, 16));
  toolbar_->setStyleSheet(QStringLiteral("QToolBar { border: 0; spacing: 0; padding: 0; }"));
  const struct {
    const char* key;
    int textId;
    QStyle::StandardPixmap icon;
  } buttons[] = {{"KEY1", kToolbarTextId, QStyle::SP_FileDialogDetailedView},
                 {"KEY2", kCopyTextId, QStyle::SP_DialogSaveButton}};
  for (const auto& b : buttons) {
    QAction* action = toolbar_->addAction(style()->standardIcon(b.icon), QString());
    action->setObjectName(QString::fromLatin1(b.key));
    action->setToolTip(QString::fromStdString(GetText(b.textId)));
    // The key is copied into a string that the lambda captures by value, since the button table is
    // gone once the constructor returns.
    const std::string key = b.key;
    connect(action, &QAction::triggered, this, [this, key] { table_.ToolbarButton(key); });
  }
  toolbar_->setAutoFillBackground(true);
  toolbar_->adjustSize();
  toolbar_->move(0, 0);
  toolbar_->raise();

  for (int c = 0; c < kTableValueColumns; ++c) {
    headers_[c] = NewLabel(("lblName" + std::to_string(c)).c_str(), 0);
    headers_[c]->setAlignment(Qt::AlignCenter);
  }
  // Only moves made outside Sync are passed on; otherwise the table would be told of values it has
  // just supplied.
  connect(hScroll_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!syncing_) table_.SetHScrollValue(v);
  });
  connect(vScroll_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!syncing_) table_.SetVScrollValue(v);
  });
  hScroll_->hide();
  vScroll_->hide();
  filler_->hide();
}

QLabel* TableContent::NewLabel(const char* name, int index) {
  auto* label = new QLabel(panel_);
  label->setObjectName(QString::fromLatin1(name));
  label->setProperty("index", index);
  return label;
}

// Cells only show values: they are read-only and take no focus, so clicking one leaves the
// keyboard focus where it was.
QLineEdit* TableContent::NewCell(int column, int index) {
  auto* cell = new QLineEdit(panel_);
  cell->setObjectName(QStringLiteral("txtWert%1").arg(column));
  cell->setProperty("index", index);
  cell->setReadOnly(true);
  cell->setFrame(false);
  cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cell->setFocusPolicy(Qt::NoFocus);
  return cell;
}

std::pair<double, double> TableContent::InnerSizeTwips() const {
  return {PixelsToTwips(width()), PixelsToTwips(height())};
}

double TableContent::ScrollBarExtentTwips() const {
  return PixelsToTwips(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}

// Measures with the first header's font, which stands for all headers. A text 50 pixels wide gives
// (50 + 6) * 15 = 840 twips.
double TableContent::HeadingWidthTwips(const std::string& text) const {
  constexpr int kAirPixels = 6;
  const QFontMetrics metrics(headers_[0]->font());
  return PixelsToTwips(metrics.horizontalAdvance(QString::fromStdString(text)) + kAirPixels);
}

// The toolbar lies over the panel and would appear in the picture, so it is hidden before the
// capture and shown again afterwards.
void TableContent::CopyPicture() {
  toolbar_->hide();
  repaint();
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setImage(CaptureWindow(*this));
  toolbar_->show();
}

// Only tells the table its new inner size in twips; the widgets move when Sync is next called.
void TableContent::resizeEvent(QResizeEvent*) {
  table_.Resize(PixelsToTwips(width()), PixelsToTwips(height()));
}

// Makes the number of widgets match the controls, then updates each pair by position, so widget k
// belongs to control k. Surplus widgets are removed from the end: with five widgets and three
// controls, numbers 4 and 3 go, and the remaining ones keep their "index" property valid. Deleting
// a widget also takes it out of its Qt parent.
template <typename W, typename Make>
void TableContent::SyncRow(std::vector<W*>& widgets, const std::vector<TableControl>& controls, Make make) {
  while (widgets.size() > controls.size()) {
    delete widgets.back();
    widgets.pop_back();
  }
  while (widgets.size() < controls.size()) widgets.push_back(make(static_cast<int>(widgets.size())));
  for (size_t k = 0; k < controls.size(); ++k) {
    Place(widgets[k], controls[k]);
    Colour(widgets[k], controls[k]);
    SetText(widgets[k], controls[k].text);
  }
}

// Widgets made for new rows are shown by Place, not by their creation. The toolbar is raised at
// the end so that it stays above the panel and whatever else was placed.
void TableContent::Sync() {
  syncing_ = true;
  Place(panel_, table_.Panel());
  SyncRow(labels_, table_.RowLabels(), [this](int k) { return NewLabel("lblName", k); });
  SyncRow(units_, table_.UnitLabels(), [this](int k) { return NewLabel("lblEinheit", k); });
  for (int c = 0; c < kTableValueColumns; ++c) {
    Place(headers_[c], table_.Header(c));
    Colour(headers_[c], table_.Header(c));
    SetText(headers_[c], table_.Header(c).text);
    SyncRow(cells_[c], table_.Cells(c), [this, c](int k) { return NewCell(c, k); });
  }
  SyncBar(hScroll_, table_.HScroll());
  SyncBar(vScroll_, table_.VScroll());
  Place(filler_, table_.Filler());
  filler_->setText(QString::fromStdString(table_.Filler().text));
  toolbar_->raise();
  syncing_ = false;
}

// Updates the text alone, not place or colour. A column or row without a cell is ignored, for
// instance a row added to the table since the last Sync.
void TableContent::SyncCell(int column, int row) {
  if (column < 0 || column >= kTableValueColumns) return;
  std::vector<QLineEdit*>& cells = cells_[column];
  if (row < 0 || row >= static_cast<int>(cells.size())) return;
  SetText(cells[row], table_.CellText(column, row));
}

}  // namespace ignova
