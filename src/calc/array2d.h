// A two-dimensional array of numbers (row, column), stored row by row: a raw block of the measurement
// driver (channel, sample) or any other table of curves.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace ignova {

class Array2D {
 public:
  Array2D() = default;
  Array2D(size_t rows, size_t columns, double value = 0.0)
      : rows_(rows), columns_(columns), values_(rows * columns, value) {}

  size_t Rows() const { return rows_; }
  size_t Columns() const { return columns_; }
  // True when the array holds no element (never filled, or emptied).
  bool Empty() const { return values_.empty(); }
  void Clear() { *this = Array2D(); }

  // Unchecked element and row access; ArrayRow (calc/analysis_ops.h) is the checked row read.
  double& operator()(size_t row, size_t column) { return values_[row * columns_ + column]; }
  double operator()(size_t row, size_t column) const { return values_[row * columns_ + column]; }
  std::span<double> Row(size_t row) { return {values_.data() + row * columns_, columns_}; }
  std::span<const double> Row(size_t row) const { return {values_.data() + row * columns_, columns_}; }

  std::span<const double> Values() const { return values_; }

  friend bool operator==(const Array2D&, const Array2D&) = default;

 private:
  size_t rows_ = 0;
  size_t columns_ = 0;
  std::vector<double> values_;
};

}  // namespace ignova
