// Arrays with explicit bounds per dimension, as the stored records keep them.
//
// The files store an array inside a record with its dimension count and, per dimension, its element
// count and lower bound; the elements follow with the first index running fastest. BoundedArray keeps
// exactly that shape in memory, so reading and writing a record gives back the same bounds. Elements
// are stored in the same order as in the file (the first index runs fastest).
//
// Every element access is checked: an index outside the bounds raises Error 9 (subscript out of
// range) instead of touching memory that does not belong to the array.
#pragma once

#include "shell/errors.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ignova {

struct ArrayDim {
  int32_t count = 0;
  int32_t lower = 0;
  int32_t upper() const { return static_cast<int32_t>(static_cast<int64_t>(lower) + count - 1); }
  bool operator==(const ArrayDim&) const = default;
};

[[noreturn]] inline void ThrowSubscriptOutOfRange() {
  throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
}

template <typename T>
class BoundedArray {
 public:
  using value_type = T;

  BoundedArray() = default;

  // One dimension, lower..upper (no elements when upper < lower).
  BoundedArray(int32_t lower, int32_t upper, const T& fill = T{}) { ReDim(lower, upper, fill); }

  // Any shape; a dimension list with a zero count keeps its dimensions but holds no elements.
  static BoundedArray WithDims(std::vector<ArrayDim> dims, const T& fill = T{}) {
    BoundedArray a;
    a.dims_ = std::move(dims);
    a.values_.assign(ElementCount(a.dims_), fill);
    return a;
  }

  // A one-dimensional array lower..lower+size-1 holding `values`.
  static BoundedArray FromValues(std::vector<T> values, int32_t lower = 0) {
    BoundedArray a;
    if (!values.empty()) a.dims_ = {ArrayDim{static_cast<int32_t>(values.size()), lower}};
    a.values_ = std::move(values);
    return a;
  }

  // Recreates the array as lower..upper, every element `fill`. upper < lower leaves it without elements.
  void ReDim(int32_t lower, int32_t upper, const T& fill = T{}) {
    dims_.clear();
    values_.clear();
    if (upper < lower) return;
    dims_ = {ArrayDim{static_cast<int32_t>(static_cast<int64_t>(upper) - lower + 1), lower}};
    values_.assign(dims_[0].count, fill);
  }
  void ReDim(int32_t upper) { ReDim(0, upper); }

  // Recreates the array as (0..upper1, 0..upper2).
  void ReDim2(int32_t upper1, int32_t upper2, const T& fill = T{}) {
    dims_.clear();
    values_.clear();
    if (upper1 < 0 || upper2 < 0) return;
    dims_ = {ArrayDim{upper1 + 1, 0}, ArrayDim{upper2 + 1, 0}};
    values_.assign(ElementCount(dims_), fill);
  }

  // One dimension 0..upper keeping the elements whose index exists in both the old and the new shape.
  // A one-dimensional array keeps its lower bound; any other shape is recreated from 0.
  void ReDimPreserve(int32_t upper, const T& fill = T{}) {
    const int32_t lower = dims_.size() == 1 ? dims_[0].lower : 0;
    if (upper < lower) {
      Erase();
      return;
    }
    if (dims_.size() != 1) {
      ReDim(0, upper, fill);
      return;
    }
    dims_[0].count = static_cast<int32_t>(static_cast<int64_t>(upper) - lower + 1);
    values_.resize(dims_[0].count, fill);
  }

  // Changes the upper bound of the last dimension of a two-dimensional array and keeps every element
  // whose indices still exist. An array of another shape is recreated as (0..upper1, 0..upper2).
  void ReDimPreserveLast(int32_t upper1, int32_t upper2, const T& fill = T{}) {
    if (dims_.size() != 2 || dims_[0].count != upper1 + 1 || dims_[0].lower != 0 || dims_[1].lower != 0) {
      ReDim2(upper1, upper2, fill);
      return;
    }
    if (upper2 < 0) {
      Erase();
      return;
    }
    dims_[1].count = upper2 + 1;
    values_.resize(ElementCount(dims_), fill);
  }

  void Erase() {
    dims_.clear();
    values_.clear();
  }

  // True when the array holds no elements (never sized, erased, or a zero count).
  bool empty() const { return values_.empty(); }
  size_t size() const { return values_.size(); }
  int Rank() const { return static_cast<int>(dims_.size()); }
  const std::vector<ArrayDim>& dims() const { return dims_; }

  // Bounds of dimension `d` (0 = first). A dimension that does not exist raises Error 9.
  int32_t Lower(int d = 0) const { return Dim(d).lower; }
  int32_t Upper(int d = 0) const { return Dim(d).upper(); }
  int32_t Count(int d = 0) const { return Dim(d).count; }

  // Element access by index (one or two dimensions), checked.
  T& operator[](int32_t i) { return values_[Offset1(i)]; }
  const T& operator[](int32_t i) const { return values_[Offset1(i)]; }
  T& operator()(int32_t i) { return values_[Offset1(i)]; }
  const T& operator()(int32_t i) const { return values_[Offset1(i)]; }
  T& operator()(int32_t i, int32_t j) { return values_[Offset2(i, j)]; }
  const T& operator()(int32_t i, int32_t j) const { return values_[Offset2(i, j)]; }

  // True when the one-dimensional index exists.
  bool Has(int32_t i) const {
    return dims_.size() == 1 && i >= dims_[0].lower && static_cast<int64_t>(i) - dims_[0].lower < dims_[0].count;
  }

  // The elements in storage order (first index fastest), for bulk reads and writes.
  std::vector<T>& values() { return values_; }
  const std::vector<T>& values() const { return values_; }
  T* data() { return values_.data(); }
  const T* data() const { return values_.data(); }
  auto begin() { return values_.begin(); }
  auto end() { return values_.end(); }
  auto begin() const { return values_.begin(); }
  auto end() const { return values_.end(); }

  bool operator==(const BoundedArray&) const = default;

  // Number of elements of a dimension list (0 for none); callers check for overflow beforehand.
  static size_t ElementCount(const std::vector<ArrayDim>& dims) {
    if (dims.empty()) return 0;
    size_t n = 1;
    for (const ArrayDim& d : dims) n *= static_cast<size_t>(d.count < 0 ? 0 : d.count);
    return n;
  }

 private:
  const ArrayDim& Dim(int d) const {
    if (d < 0 || d >= static_cast<int>(dims_.size())) ThrowSubscriptOutOfRange();
    return dims_[d];
  }
  size_t Offset1(int32_t i) const {
    if (dims_.size() != 1) ThrowSubscriptOutOfRange();
    const int64_t k = static_cast<int64_t>(i) - dims_[0].lower;
    if (k < 0 || k >= dims_[0].count) ThrowSubscriptOutOfRange();
    return static_cast<size_t>(k);
  }
  size_t Offset2(int32_t i, int32_t j) const {
    if (dims_.size() != 2) ThrowSubscriptOutOfRange();
    const int64_t a = static_cast<int64_t>(i) - dims_[0].lower;
    const int64_t b = static_cast<int64_t>(j) - dims_[1].lower;
    if (a < 0 || a >= dims_[0].count || b < 0 || b >= dims_[1].count) ThrowSubscriptOutOfRange();
    return static_cast<size_t>(a + b * dims_[0].count);
  }

  std::vector<ArrayDim> dims_;
  std::vector<T> values_;
};

}  // namespace ignova
