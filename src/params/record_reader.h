// The one reader of the stored records, over a file's bytes in memory or over an opened file, which it
// reads piece by piece as the records need it (only one piece is held, however large the file).
//
// Every count, bound and length is checked against what is left of the file before anything is
// allocated or read; a file that ends early or holds impossible sizes raises FileFormatError with the
// position and what was being read. Read into scratch records and take them over only when the whole
// file was read, so that a damaged file leaves the live records untouched:
//
//   FileToRead file;
//   if (!file.Open(path)) return;  // file.ErrorText() says why
//   RecordReader r(file, "graph-layout file");
//   FileHeader header = r.Record<FileHeader>();
//   std::vector<DisplayLayout> layouts;
//   r.ArrayAlone(layouts, r.Int32() + int64_t{1});
//   Layouts() = std::move(layouts);
//
// Choices for what the stored form leaves open: a variant type code outside the known table cannot be
// skipped (its size is unknown), so it makes the file damaged; arrays have at most 60 dimensions; values
// nest at most 32 levels deep.
#pragma once

#include "params/bounded_array.h"
#include "params/record_fields.h"
#include "params/variant.h"
#include "shell/errors.h"
#include "shell/file_io.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

// A file that is damaged, incomplete or not of the expected kind.
class FileFormatError : public Error {
 public:
  explicit FileFormatError(const std::string& description) : Error(err::kBadFileFormat, description) {}
};

constexpr int kMaxArrayDimensions = 60;
constexpr int kMaxValueNesting = 32;

class RecordReader {
 public:
  // `what` names the file in error messages (a path or a kind of file).
  explicit RecordReader(std::string_view bytes, std::string what = "file");
  // The reader keeps a view of the bytes: they must outlive it.
  RecordReader(std::string&& temporary, std::string what = "file") = delete;
  // Reads the opened file from its start, up to the size it had when opened; the file must outlive the
  // reader and its copies. A failed read raises Error with the system's reason.
  explicit RecordReader(const FileToRead& file, std::string what = "file");

  size_t position() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ == size_; }
  // The bytes from `start` up to the current position, read again from the file when need be.
  std::string BytesSince(size_t start) const;

  // Single values.
  int16_t Int16();
  int32_t Int32();
  float Float32();
  double Float64();
  bool Flag16();  // any value other than 00 00 is true
  double Date() { return Float64(); }
  uint8_t Byte();
  std::string Text();
  std::string FixedText(size_t n);  // the n bytes as they are (trailing spaces kept)
  Variant Value();

  // A record by its field list; arrays inside it take the shape found in the file.
  template <typename R>
    requires DescribedRecord<R, RecordReader>
  void Record(R& record) {
    Fields(*this, record);
  }
  template <typename R>
    requires DescribedRecord<R, RecordReader>
  R Record() {
    R record{};
    Fields(*this, record);
    return record;
  }

  // An array inside a record.
  template <typename T>
  void Array(BoundedArray<T>& a) {
    const std::vector<ArrayDim> dims = ReadDims(MinEncodedSize<T>());
    BoundedArray<T> out = BoundedArray<T>::WithDims(dims);
    for (T& e : out.values()) Field(e);
    a = std::move(out);
  }

  // An array written alone: `count` elements, checked against what is left before the vector grows.
  template <typename T>
  void ArrayAlone(std::vector<T>& out, int64_t count) {
    CheckCount(count, MinEncodedSize<T>(), "elements");
    std::vector<T> values(static_cast<size_t>(count));
    for (T& e : values) Field(e);
    out = std::move(values);
  }
  // An array written alone into an array already sized by the caller.
  template <typename T>
  void ArrayAlone(BoundedArray<T>& sized) {
    CheckCount(static_cast<int64_t>(sized.size()), MinEncodedSize<T>(), "elements");
    for (T& e : sized.values()) Field(e);
  }

  // Field list walker (see record_fields.h).
  template <typename... F>
  void operator()(F&... fields) {
    (Field(fields), ...);
  }
  void FixedText(std::string& field, size_t n) { field = FixedText(n); }

  void Field(int16_t& v) { v = Int16(); }
  void Field(int32_t& v) { v = Int32(); }
  void Field(float& v) { v = Float32(); }
  void Field(double& v) { v = Float64(); }
  void Field(bool& v) { v = Flag16(); }
  void Field(uint8_t& v) { v = Byte(); }
  void Field(std::string& v) { v = Text(); }
  void Field(Variant& v) { v = Value(); }
  template <typename T>
  void Field(BoundedArray<T>& a) {
    Array(a);
  }
  template <typename T, size_t N>
  void Field(std::array<T, N>& a) {
    for (T& e : a) Field(e);
  }
  template <typename R>
    requires DescribedRecord<R, RecordReader>
  void Field(R& r) {
    Fields(*this, r);
  }

  // Raises FileFormatError unless `count` elements of at least `minSize` bytes each can still follow.
  void CheckCount(int64_t count, size_t minSize, const char* what) const;
  [[noreturn]] void Fail(const std::string& problem) const;

  // The fewest bytes an element of type T takes in a file (its empty form).
  template <typename T>
  static size_t MinEncodedSize();

 private:
  const char* Take(size_t n, const char* what);
  void ReadPiece(size_t n);
  std::vector<ArrayDim> ReadDims(size_t minElementSize);
  Variant ReadArrayValue(uint16_t elementCode);

  // The bytes at hand: all of them in memory, or the piece of the file read last, from `base_` on.
  std::string_view bytes_;
  size_t base_ = 0;
  size_t size_ = 0;
  const FileToRead* file_ = nullptr;
  std::shared_ptr<const std::string> piece_;  // shared by copies of the reader, which may lag behind
  std::string what_;
  size_t pos_ = 0;
  int depth_ = 0;
};

// Counts the bytes of a record's empty form by walking its field list.
class MinSizeCounter {
 public:
  size_t total = 0;
  template <typename... F>
  void operator()(F&... fields) {
    (Add(fields), ...);
  }
  void FixedText(std::string&, size_t n) { total += n; }

 private:
  template <typename T>
  void Add(T&) {
    total += RecordReader::MinEncodedSize<T>();
  }
};

template <typename T>
size_t RecordReader::MinEncodedSize() {
  if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, bool>) {
    return 2;
  } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float>) {
    return 4;
  } else if constexpr (std::is_same_v<T, double>) {
    return 8;
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return 1;
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Variant>) {
    return 2;
  } else if constexpr (requires { typename T::value_type; T{}.dims(); }) {
    return 2;  // an array inside a record: at least its dimension count
  } else if constexpr (requires { std::tuple_size<T>::value; typename T::value_type; }) {
    return std::tuple_size<T>::value * MinEncodedSize<typename T::value_type>();
  } else {
    static const size_t size = [] {
      T empty{};
      MinSizeCounter counter;
      Fields(counter, empty);
      return counter.total;
    }();
    return size;
  }
}

// Decodes one record from `bytes`, which must hold exactly that record.
template <typename R>
R DecodeRecord(std::string_view bytes, std::string what = "record") {
  RecordReader r(bytes, std::move(what));
  R record = r.Record<R>();
  if (!r.AtEnd()) r.Fail("unexpected bytes after the record");
  return record;
}

}  // namespace ignova
