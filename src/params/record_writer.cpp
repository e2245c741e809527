/*
 * Encodes values into a byte buffer and, if there is a sink, hands the buffer on whenever enough
 * has gathered. The single-value methods append and then call Grown, which may empty the buffer
 * through HandOn and Flush. Value and VariantArray write a type code first and leave the payload
 * to the matching method, mirroring what the reader expects. A refusal by the sink is remembered
 * and stops the writing by an exception.
 */
#include "params/record_writer.h"

#include "shell/codec.h"

#include <bit>
#include <limits>

namespace ignova {

namespace {

template <typename U>
void AppendLittleEndian(std::string& out, U v) {
  for (size_t i = 0; i < sizeof(U); ++i) {
    out.push_back(static_cast<char>(static_cast<uint8_t>(v >> (8 * i))));
  }
}

}  // namespace

bool RecordWriter::Flush() {
  // A refusal is final: later calls do not try the sink again, since a piece would be missing from
  // the output.
  if (refused_) return false;
  if (!sink_ || bytes_.empty()) return true;
  if (!sink_(bytes_)) {
    refused_ = true;
    return false;
  }
  // Counted before the buffer is cleared, so that size() still covers the pieces handed on.
  handedOn_ += bytes_.size();
  bytes_.clear();
  return true;
}

void RecordWriter::HandOn() {
  // The exception ends the writing from any depth of nested records and arrays, without each level
  // passing a result back.
  if (!Flush()) throw SinkRefused{};
}

void RecordWriter::Raw(const void* p, size_t n) {
  bytes_.append(static_cast<const char*>(p), n);
  Grown();
}

void RecordWriter::Int16(int16_t v) {
  AppendLittleEndian(bytes_, static_cast<uint16_t>(v));
  Grown();
}
void RecordWriter::Int32(int32_t v) {
  AppendLittleEndian(bytes_, static_cast<uint32_t>(v));
  Grown();
}
void RecordWriter::Float32(float v) {
  AppendLittleEndian(bytes_, std::bit_cast<uint32_t>(v));
  Grown();
}
void RecordWriter::Float64(double v) {
  AppendLittleEndian(bytes_, std::bit_cast<uint64_t>(v));
  Grown();
}
void RecordWriter::Flag16(bool v) { Int16(v ? -1 : 0); }

void RecordWriter::Text(std::string_view utf8) {
  const std::string cp = Utf8ToCp1252(utf8, '?');
  // The limit applies to the converted bytes, not to the UTF-8 input: "ü" takes two bytes there
  // and one here. The check precedes the length, so a text that is too long adds nothing to the
  // buffer.
  if (cp.size() > std::numeric_limits<uint16_t>::max()) {
    throw Error(err::kOverflow, "A text of " + std::to_string(cp.size()) +
                                    " bytes is too long to be stored (at most 65535 bytes).");
  }
  AppendLittleEndian(bytes_, static_cast<uint16_t>(cp.size()));
  Raw(cp.data(), cp.size());  // hands on for both
}

void RecordWriter::FixedText(std::string_view utf8, size_t n) {
  std::string cp = Utf8ToCp1252(utf8, '?');
  cp.resize(n, ' ');
  Raw(cp.data(), n);
}

void RecordWriter::Value(const Variant& v) {
  if (v.IsArray()) {
    VariantArray(v);
    return;
  }
  // The code is appended without Grown; the payload's method hands on both together.
  AppendLittleEndian(bytes_, v.Code());
  switch (v.Code()) {
    case vt::kEmpty:
    case vt::kNull:
      // These two have no payload, so the check for a full piece has to happen here.
      Grown();
      return;
    case vt::kInt16:
    case vt::kBool:
      Int16(*v.Int16If());
      return;
    case vt::kInt32:
      Int32(*v.Int32If());
      return;
    case vt::kFloat32:
      Float32(*v.FloatIf());
      return;
    case vt::kFloat64:
    case vt::kDate:
      Float64(*v.DoubleIf());
      return;
    case vt::kText:
      Text(*v.TextIf());
      return;
    case vt::kByte:
      Byte(*v.ByteIf());
      return;
    default:
      throw Error(err::kTypeMismatch, "A value of type " + std::to_string(v.Code()) + " cannot be stored.");
  }
}

void RecordWriter::VariantArray(const Variant& v) {
  AppendLittleEndian(bytes_, v.Code());
  // Flags are held as int16 and dates as double, so the array's code, already written, is what
  // tells them apart on reading. If the held array is not of the type its code promises, the case
  // falls out to the error below.
  switch (v.ElementCode()) {
    case vt::kInt16:
    case vt::kBool:
      if (const auto* a = v.ArrayIf<int16_t>()) return Array(*a);
      break;
    case vt::kInt32:
      if (const auto* a = v.ArrayIf<int32_t>()) return Array(*a);
      break;
    case vt::kFloat32:
      if (const auto* a = v.ArrayIf<float>()) return Array(*a);
      break;
    case vt::kFloat64:
    case vt::kDate:
      if (const auto* a = v.ArrayIf<double>()) return Array(*a);
      break;
    case vt::kText:
      if (const auto* a = v.ArrayIf<std::string>()) return Array(*a);
      break;
    case vt::kByte:
      if (const auto* a = v.ArrayIf<uint8_t>()) return Array(*a);
      break;
    case vt::kVariant:
      if (const auto* a = v.ArrayIf<Variant>()) return Array(*a);
      break;
    default:
      break;
  }
  throw Error(err::kTypeMismatch, "An array of type " + std::to_string(v.Code()) + " cannot be stored.");
}

}  // namespace ignova
