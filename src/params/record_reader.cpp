/*
 * Decodes stored records from bytes in memory or from an opened file. Each item goes through Take,
 * which checks the length against what is left, loads another piece of the file when the current
 * one does not cover the item, and moves the position on. Counts read from the data pass
 * CheckCount before storage is sized by them. Value reads a type code and then its payload; an
 * array of variants leads back into Value, so a depth counter bounds the recursion. Failures leave
 * through Fail, which reports the current position.
 */
#include "params/record_reader.h"

#include "shell/codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

namespace ignova {

namespace {

// Assembles the value byte by byte, so the result does not depend on the machine's byte order: 34
// 12 gives 0x1234. The cast to uint8_t comes first because char may be signed, and a byte such as
// FF would otherwise spread ones into the higher bits.
template <typename U>
U LoadLittleEndian(const char* p) {
  U v = 0;
  for (size_t i = 0; i < sizeof(U); ++i) {
    v = static_cast<U>(v | (static_cast<U>(static_cast<uint8_t>(p[i])) << (8 * i)));
  }
  return v;
}

// Keeps the nesting depth of values within bounds, so a crafted file cannot exhaust the stack.
class DepthGuard {
 public:
  DepthGuard(int& depth, const RecordReader& reader) : depth_(depth) {
    // Depth counts the Value calls under way: 32 nested values pass, the 33rd fails.
    if (++depth_ > kMaxValueNesting) reader.Fail("values nested too deeply");
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

RecordReader::RecordReader(std::string_view bytes, std::string what)
    : bytes_(bytes), size_(bytes.size()), what_(std::move(what)) {}

// A negative size counts as an empty file, so the unsigned size cannot wrap to a huge number.
RecordReader::RecordReader(const FileToRead& file, std::string what)
    : size_(static_cast<size_t>(std::max<int64_t>(file.Size(), 0))), file_(&file), what_(std::move(what)) {}

void RecordReader::Fail(const std::string& problem) const {
  throw FileFormatError("The " + what_ + " is damaged or incomplete: " + problem + " at byte " +
                        std::to_string(pos_) + " of " + std::to_string(size_) + ".");
}

void RecordReader::ReadPiece(size_t n) {
  // Large enough that the per-value work outweighs the reads, small enough to be no memory at all.
  constexpr size_t kPieceBytes = size_t{1} << 20;
  // Take has already checked that n is within what remains, so the count is at least n even when
  // it is cut at the end of the file.
  const size_t count = std::min(std::max(n, kPieceBytes), remaining());
  std::optional<std::string> piece = file_->ReadAt(static_cast<int64_t>(pos_), count);
  if (!piece) throw Error(err::kFileIo, file_->ErrorText());
  if (piece->size() < n) Fail("the file became shorter while it was read");
  // A new string is made for each piece instead of refilling the old one, because copies of the
  // reader may still view the earlier piece. The view in bytes_ must be set again together with
  // piece_ and base_.
  piece_ = std::make_shared<const std::string>(std::move(*piece));
  bytes_ = *piece_;
  base_ = pos_;
}

// The returned pointer stays good only until a later Take loads another piece, so callers convert
// or copy the bytes at once. With bytes in memory the view covers everything, and ReadPiece, which
// needs file_, is not reached.
const char* RecordReader::Take(size_t n, const char* what) {
  if (n > remaining()) Fail(std::string("it ends inside ") + what);
  // The new piece starts at the current position, so an item never straddles two pieces: with
  // 1048576 bytes held from 0, four bytes wanted at 1048574 load a piece that begins at 1048574.
  if (pos_ < base_ || pos_ - base_ + n > bytes_.size()) ReadPiece(n);
  const char* p = bytes_.data() + (pos_ - base_);
  pos_ += n;
  return p;
}

std::string RecordReader::BytesSince(size_t start) const {
  // The held piece serves only if it covers the whole range; a start before base_ has to be read
  // from the file again.
  if (start >= base_ && pos_ - base_ <= bytes_.size()) {
    return std::string(bytes_.substr(start - base_, pos_ - start));
  }
  std::optional<std::string> bytes = file_ ? file_->ReadAt(static_cast<int64_t>(start), pos_ - start) : std::nullopt;
  if (!bytes || bytes->size() != pos_ - start) Fail("the file became shorter while it was read");
  return std::move(*bytes);
}

void RecordReader::CheckCount(int64_t count, size_t minSize, const char* what) const {
  if (count < 0) Fail(std::string("a negative count of ") + what);
  // Dividing what remains avoids the overflow that count * minSize could cause. With 10 bytes left
  // and 4 per element, 2 elements pass and 3 fail.
  if (minSize > 0 && static_cast<uint64_t>(count) > remaining() / minSize) {
    Fail(std::to_string(count) + " " + what + " cannot follow in the rest of the file");
  }
}

int16_t RecordReader::Int16() { return static_cast<int16_t>(LoadLittleEndian<uint16_t>(Take(2, "an int16"))); }
int32_t RecordReader::Int32() { return static_cast<int32_t>(LoadLittleEndian<uint32_t>(Take(4, "an int32"))); }
float RecordReader::Float32() { return std::bit_cast<float>(LoadLittleEndian<uint32_t>(Take(4, "a float32"))); }
double RecordReader::Float64() { return std::bit_cast<double>(LoadLittleEndian<uint64_t>(Take(8, "a float64"))); }
bool RecordReader::Flag16() { return LoadLittleEndian<uint16_t>(Take(2, "a flag")) != 0; }
uint8_t RecordReader::Byte() { return static_cast<uint8_t>(*Take(1, "a byte")); }

std::string RecordReader::Text() {
  const uint16_t length = LoadLittleEndian<uint16_t>(Take(2, "a text length"));
  const char* p = Take(length, "a text");
  return Cp1252ToUtf8(std::string_view(p, length));
}

std::string RecordReader::FixedText(size_t n) {
  const char* p = Take(n, "a fixed-length text");
  return Cp1252ToUtf8(std::string_view(p, n));
}

// Reads the dimension count and the bounds, and checks that the product of the counts can still
// follow before the caller allocates the elements.
std::vector<ArrayDim> RecordReader::ReadDims(size_t minElementSize) {
  const size_t start = pos_;
  const int16_t rank = Int16();
  if (rank < 0 || rank > kMaxArrayDimensions) {
    // Going back makes the error name the byte where the dimension count begins, not the one after
    // it.
    pos_ = start;
    Fail("an array with " + std::to_string(rank) + " dimensions");
  }
  std::vector<ArrayDim> dims;
  if (rank == 0) return dims;
  // Each dimension needs 8 bytes; check before reserving.
  CheckCount(rank, 8, "array bounds");
  dims.reserve(static_cast<size_t>(rank));
  int64_t elements = 1;
  for (int i = 0; i < rank; ++i) {
    ArrayDim d;
    d.count = Int32();
    d.lower = Int32();
    if (d.count < 0) Fail("an array dimension with a negative count");
    // The highest index is computed in 64 bits. A lower bound of 2147483647 passes with a count of
    // 1 and fails with 2.
    if (static_cast<int64_t>(d.lower) + d.count - 1 > std::numeric_limits<int32_t>::max()) {
      Fail("an array dimension beyond the largest index");
    }
    // Stop multiplying once it exceeds what the rest of the file can hold.
    const int64_t limit = static_cast<int64_t>(remaining()) + 1;
    // A zero in one dimension empties the whole array, and later factors keep it at 0, even if the
    // product had been capped before.
    if (d.count == 0) {
      elements = 0;
    } else if (elements > limit / d.count) {
      // The cap is one more than the bytes left, so the final check fails even for one-byte
      // elements. For 20 by 30 with 100 bytes after the bounds, 20 exceeds 101 / 30 = 3, and the
      // product becomes 101.
      elements = limit;
    } else {
      elements *= d.count;
    }
    dims.push_back(d);
  }
  CheckCount(elements, minElementSize, "array elements");
  return dims;
}

Variant RecordReader::Value() {
  DepthGuard guard(depth_, *this);
  const size_t start = pos_;
  const uint16_t code = LoadLittleEndian<uint16_t>(Take(2, "a value's type code"));
  if (code >= vt::kArray) {
    const uint16_t elementCode = static_cast<uint16_t>(code - vt::kArray);
    if (!vt::IsElementCode(elementCode)) {
      pos_ = start;
      Fail("an array value of unknown type " + std::to_string(code));
    }
    return ReadArrayValue(elementCode);
  }
  switch (code) {
    case vt::kEmpty: return Variant();
    case vt::kNull: return Variant::Null();
    case vt::kInt16: return Variant(Int16());
    case vt::kBool: return Variant::BoolRaw(Int16());
    case vt::kInt32: return Variant(Int32());
    case vt::kFloat32: return Variant(Float32());
    case vt::kFloat64: return Variant(Float64());
    case vt::kDate: return Variant::Date(Float64());
    case vt::kText: return Variant(Text());
    case vt::kByte: return Variant::Byte(Byte());
    default:
      pos_ = start;
      Fail("a value of unknown type " + std::to_string(code));
  }
}

// Flags share their element type with int16 and dates with float64, so the element code is passed
// along to keep them apart. The default case reads elements that each carry their own type code.
Variant RecordReader::ReadArrayValue(uint16_t elementCode) {
  switch (elementCode) {
    case vt::kInt16:
    case vt::kBool: {
      BoundedArray<int16_t> a;
      Array(a);
      return Variant::Array(std::move(a), elementCode);
    }
    case vt::kInt32: {
      BoundedArray<int32_t> a;
      Array(a);
      return Variant::Array(std::move(a));
    }
    case vt::kFloat32: {
      BoundedArray<float> a;
      Array(a);
      return Variant::Array(std::move(a));
    }
    case vt::kFloat64:
    case vt::kDate: {
      BoundedArray<double> a;
      Array(a);
      return Variant::Array(std::move(a), elementCode);
    }
    case vt::kText: {
      BoundedArray<std::string> a;
      Array(a);
      return Variant::Array(std::move(a));
    }
    case vt::kByte: {
      BoundedArray<uint8_t> a;
      Array(a);
      return Variant::Array(std::move(a));
    }
    default: {
      BoundedArray<Variant> a;
      Array(a);
      return Variant::Array(std::move(a));
    }
  }
}

}  // namespace ignova
