// The About window AboutBox and the operations of the program-wide About object: ShowAbout prepares
// (FillOnly) or shows it as a modal dialog, HideSplash discards a prepared window.
#pragma once

#include "shell/about_lines.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace ignova {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  // Creation: captions translated, memory lines written, window centred on the screen.
  explicit AboutBox(QWidget* parent = nullptr);

  void ShowLabels(const AboutLabels& labels);
  QString LabelText(int index) const;
  QPushButton* OkButton() const { return cmdOK_; }

 protected:
  // Each activation writes the memory lines again, the MB figures with one decimal.
  bool event(QEvent* event) override;

 private:
  void WriteMemoryLines(bool activation);

  std::array<QLabel*, kAboutLabelCount> lbl_{};
  QPushButton* cmdOK_ = nullptr;
};

// Creates the window when there is none and fills it from AboutInfo() and the hardware; unless
// `fillOnly`, shows it modally with the caption "Info " and discards it once it is closed.
void ShowAbout(bool fillOnly);
// Discards the window when there is one; creates none.
void HideSplash();
// The window while one exists (prepared or shown), else nullptr.
AboutBox* AboutWindow();

}  // namespace ignova
