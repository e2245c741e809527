// frmPerformance: the milliseconds the stages of the per-cycle processing took, in 14 rows.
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
  std::string Row(int row) const;
  QLabel* Member(int row) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::array<QLabel*, 14> lblMember_{};
  std::array<QLabel*, 14> lblTime_{};
  std::array<QLabel*, 14> lblUnit_{};
  bool placed_ = false;
};

}  // namespace ignova
