// frmPerformance: the milliseconds the stages of the per-cycle processing took, in 14 rows. The stages
// report every cycle; a hidden window keeps the latest number of each row and formats it when it comes
// up, so that a run with the window closed spends nothing on texts nobody sees.
#pragma once

#include <QWidget>

#include <array>
#include <string>

class QLabel;

namespace ignova {

class frmPerformance : public QWidget {
  Q_OBJECT
 public:
  explicit frmPerformance(QWidget* parent = nullptr);

  // Row 0..13; other rows are ignored (reading one gives an empty text).
  void SetRow(int row, const std::string& text);
  // The row's time, shown as FormatPerformanceTime writes it; formatted now only while the window is
  // visible.
  void SetTime(int row, double milliseconds);
  // What the row shows, or will show when the window comes up.
  std::string Row(int row) const;
  QLabel* Member(int row) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::array<QLabel*, 14> lblMember_{};
  std::array<QLabel*, 14> lblTime_{};
  std::array<QLabel*, 14> lblUnit_{};
  // A time kept while the window was hidden, not yet in its label.
  std::array<double, 14> keptTime_{};
  std::array<bool, 14> timeKept_{};
  bool placed_ = false;

  void ShowKeptTimes();
};

}  // namespace ignova
