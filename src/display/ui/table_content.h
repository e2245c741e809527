// The inner area of a result-table window: the row panel "Picture1" with its labels and value cells, the
// scroll bars "HScroll1" and "VScroll1", the corner button "Command1" and the toolbar "Toolbar1" with
// "KEY1" (display properties) and "KEY2" (copy picture).
//
// The widgets are placed from the table's controls (display/table_window.h), 15 twips to a pixel; every
// row control carries its row as the property "index" and the name of its control array as object name
// ("lblName", "lblEinheit", "txtWert0" ...). The toolbar sits in the panel's empty top-left corner, above
// the row labels and left of the headers, so a table fitted to its rows needs no room for it.
#pragma once

#include "display/table_window.h"

#include <QWidget>

#include <array>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolBar;

namespace ignova {

class TableContent : public QWidget {
 public:
  TableContent(TableWindow& table, QWidget* parent);

  std::pair<double, double> InnerSizeTwips() const;
  double ScrollBarExtentTwips() const;
  // The width a column header needs to show `text` whole in the headers' font, with a little air.
  double HeadingWidthTwips(const std::string& text) const;
  // KEY2: the inner area's picture without the toolbar onto the clipboard.
  void CopyPicture();
  // Brings every widget in line with the table's controls, or one cell.
  void Sync();
  void SyncCell(int column, int row);

  QToolBar* Toolbar() const { return toolbar_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* NewLabel(const char* name, int index);
  QLineEdit* NewCell(int column, int index);
  template <typename W, typename Make>
  void SyncRow(std::vector<W*>& widgets, const std::vector<TableControl>& controls, Make make);

  TableWindow& table_;
  QWidget* panel_;
  QScrollBar* hScroll_;
  QScrollBar* vScroll_;
  QPushButton* filler_;
  QToolBar* toolbar_;
  std::vector<QLabel*> labels_;
  std::vector<QLabel*> units_;
  std::array<QLabel*, kTableValueColumns> headers_{};
  std::array<std::vector<QLineEdit*>, kTableValueColumns> cells_;
  bool syncing_ = false;
};

}  // namespace ignova
