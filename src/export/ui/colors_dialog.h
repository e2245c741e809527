// The colour dialog (frmColors): one colour box per row, the platform's colour picker behind each box.
#pragma once

#include "export/color_rows.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace ignova {

class ColorsDialog : public QDialog {
  Q_OBJECT

 public:
  // layoutIndex 0 or more: the colours of `editChannels` (the settings dialog's working copy); below 0:
  // the basic channel colours.
  ColorsDialog(int16_t layoutIndex, std::vector<DisplayChannel>* editChannels, QWidget* parent = nullptr);

  // Opens the picker for box `row` and takes its colour; a cancelled pick leaves the box as it was.
  void PickColor(int row);
  int32_t BoxColor(int row) const;
  // OK: stores the colours; in basic mode asks whether every display window takes them now.
  void Confirm();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetBoxColor(int row, int32_t color);

  int16_t layoutIndex_;
  std::vector<DisplayChannel>* editChannels_;
  std::vector<QLabel*> boxes_;
  std::vector<int32_t> colors_;
};

// frmColors_Init: shows the dialog modally.
void RunColors(int16_t layoutIndex, std::vector<DisplayChannel>* editChannels);

// The colour picker: the start colour in, the chosen colour out, nothing when the user cancelled.
// Tests replace it.
std::function<std::optional<int32_t>(int32_t start)>& ColorPicker();

}  // namespace ignova
