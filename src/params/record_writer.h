// The one writer of the stored records: builds a file's bytes front to back, little-endian, with
// nothing between the items. The caller writes the bytes to disk through WriteWholeFile
// (shell/file_io.h), so a failed save never leaves a truncated file.
//
//   RecordWriter w;
//   w.Record(CurrentFileHeader());
//   w.Int32(static_cast<int32_t>(Layouts().size()) - 1);
//   w.ArrayAlone(Layouts());
//   WriteWholeFile(path, w.bytes());
//
// A writer given a sink hands its bytes on in pieces as they are made, so that a large file is never held
// whole (the save writes them through WholeFileWriter as they come).
//
// Texts are stored in Windows-1252; a character that Windows-1252 cannot hold is stored as "?". A text
// of more than 65,535 bytes cannot be stored and raises Error 6 (overflow); so does an array bound that
// does not fit the stored form.
#pragma once

#include "params/bounded_array.h"
#include "params/record_fields.h"
#include "params/variant.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

class RecordWriter {
 public:
  // Raised out of the writing when the sink refused a piece; whoever gave the sink catches it.
  struct SinkRefused {};

  RecordWriter() = default;
  // Hands the bytes to `sink` whenever at least `pieceBytes` have gathered, and the rest on Flush.
  RecordWriter(std::function<bool(std::string_view)> sink, size_t pieceBytes)
      : sink_(std::move(sink)), pieceBytes_(pieceBytes < 1 ? 1 : pieceBytes) {}

  // The bytes not yet handed to a sink (without one: all of them).
  const std::string& bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }
  // All bytes written, handed on or not.
  size_t size() const { return handedOn_ + bytes_.size(); }
  // Hands what is gathered to the sink; false when it refused them (or an earlier piece).
  bool Flush();

  // Single values.
  void Int16(int16_t v);
  void Int32(int32_t v);
  void Float32(float v);
  void Float64(double v);
  void Flag16(bool v);                                 // FF FF true, 00 00 false
  void Date(double days) { Float64(days); }
  void Byte(uint8_t v) {
    bytes_.push_back(static_cast<char>(v));
    Grown();
  }
  void Text(std::string_view utf8);                    // unsigned 16-bit byte count, then the bytes
  void FixedText(std::string_view utf8, size_t n);    // exactly n bytes, filled with spaces or cut
  void Value(const Variant& v);                        // type code, then its payload

  // A record by its field list.
  template <typename R>
    requires DescribedRecord<const R, RecordWriter>
  void Record(const R& record) {
    Fields(*this, record);
  }

  // An array inside a record: dimension count, (count, lower bound) per dimension starting with the
  // first dimension, then the elements with the first index running fastest.
  template <typename T>
  void Array(const BoundedArray<T>& a) {
    if (a.dims().empty()) {
      Int16(0);
      return;
    }
    Int16(static_cast<int16_t>(a.dims().size()));
    for (const ArrayDim& d : a.dims()) {
      Int32(d.count);
      Int32(d.lower);
    }
    for (const T& e : a.values()) Field(e);
  }

  // An array written alone: its elements only. The reader must know the count from an earlier item.
  template <typename T>
  void ArrayAlone(const BoundedArray<T>& a) {
    for (const T& e : a.values()) Field(e);
  }
  template <typename T>
  void ArrayAlone(const std::vector<T>& a) {
    for (const T& e : a) Field(e);
  }

  // Field list walker (see record_fields.h).
  template <typename... F>
  void operator()(const F&... fields) {
    (Field(fields), ...);
  }

  void Field(const int16_t& v) { Int16(v); }
  void Field(const int32_t& v) { Int32(v); }
  void Field(const float& v) { Float32(v); }
  void Field(const double& v) { Float64(v); }
  void Field(const bool& v) { Flag16(v); }
  void Field(const uint8_t& v) { Byte(v); }
  void Field(const std::string& v) { Text(v); }
  void Field(const Variant& v) { Value(v); }
  template <typename T>
  void Field(const BoundedArray<T>& a) {
    Array(a);
  }
  template <typename T, size_t N>
  void Field(const std::array<T, N>& a) {
    for (const T& e : a) Field(e);
  }
  template <typename R>
    requires DescribedRecord<const R, RecordWriter>
  void Field(const R& r) {
    Fields(*this, r);
  }

 private:
  void Raw(const void* p, size_t n);
  void VariantArray(const Variant& v);
  void Grown() {
    if (sink_ && bytes_.size() >= pieceBytes_) HandOn();
  }
  void HandOn();  // raises SinkRefused

  std::string bytes_;
  std::function<bool(std::string_view)> sink_;
  size_t pieceBytes_ = 0;
  size_t handedOn_ = 0;
  bool refused_ = false;
};

// The encoded bytes of one record.
template <typename R>
std::string EncodeRecord(const R& record) {
  RecordWriter w;
  w.Record(record);
  return w.Take();
}

}  // namespace ignova
