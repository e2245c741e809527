// A tagged value as the stored records hold it: empty, null, a number, a date, a text, a flag, a byte,
// or an array of one of those (or of such values).
//
// The value keeps the exact 16-bit type code it was made or read with (empty apart from the int16 0,
// float32 apart from float64, date apart from float64), so that loading and saving a file gives the
// same bytes. Flags are kept as their raw 16-bit value for the same reason.
#pragma once

#include "params/bounded_array.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ignova {

// The type codes of the stored values.
namespace vt {
constexpr uint16_t kEmpty = 0;
constexpr uint16_t kNull = 1;
constexpr uint16_t kInt16 = 2;
constexpr uint16_t kInt32 = 3;
constexpr uint16_t kFloat32 = 4;
constexpr uint16_t kFloat64 = 5;
constexpr uint16_t kDate = 7;
constexpr uint16_t kText = 8;
constexpr uint16_t kBool = 11;
constexpr uint16_t kVariant = 12;  // only as an array element type
constexpr uint16_t kByte = 17;
constexpr uint16_t kArray = 8192;  // added to the element type code

// True for the codes a scalar value may carry, and for the element codes an array may carry.
bool IsScalarCode(uint16_t code);
bool IsElementCode(uint16_t code);
}  // namespace vt

class Variant;
struct VariantArrayPayload;

// How the elements of each array code are held (int16 also for flags, double also for dates).
template <typename T>
struct VariantArrayElement;
template <> struct VariantArrayElement<int16_t> { static constexpr uint16_t kDefaultCode = vt::kInt16; };
template <> struct VariantArrayElement<int32_t> { static constexpr uint16_t kDefaultCode = vt::kInt32; };
template <> struct VariantArrayElement<float> { static constexpr uint16_t kDefaultCode = vt::kFloat32; };
template <> struct VariantArrayElement<double> { static constexpr uint16_t kDefaultCode = vt::kFloat64; };
template <> struct VariantArrayElement<std::string> { static constexpr uint16_t kDefaultCode = vt::kText; };
template <> struct VariantArrayElement<uint8_t> { static constexpr uint16_t kDefaultCode = vt::kByte; };
template <> struct VariantArrayElement<Variant> { static constexpr uint16_t kDefaultCode = vt::kVariant; };

class Variant {
 public:
  Variant() = default;
  Variant(int16_t v) : code_(vt::kInt16) { u_.i16 = v; }
  Variant(int32_t v) : code_(vt::kInt32) { u_.i32 = v; }
  Variant(float v) : code_(vt::kFloat32) { u_.f32 = v; }
  Variant(double v) : code_(vt::kFloat64) { u_.f64 = v; }
  Variant(std::string v);
  Variant(const char* v) : Variant(std::string(v)) {}
  Variant(bool) = delete;  // use Variant::Bool: a flag is not a number

  static Variant Null();
  static Variant Bool(bool v);
  static Variant BoolRaw(int16_t raw);  // a flag as stored (FF FF true, 00 00 false, anything else kept)
  static Variant Date(double days);     // days since 1899-12-30
  static Variant Byte(uint8_t v);

  // An array value; the element code defaults to the natural code of T (pass vt::kBool with int16_t
  // elements, or vt::kDate with double elements, for those).
  template <typename T>
  static Variant Array(BoundedArray<T> elements, uint16_t elementCode = VariantArrayElement<T>::kDefaultCode);

  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  // The exact type code (array codes are vt::kArray + element code).
  uint16_t Code() const { return code_; }
  bool IsEmpty() const { return code_ == vt::kEmpty; }
  bool IsNull() const { return code_ == vt::kNull; }
  bool IsText() const { return code_ == vt::kText; }
  bool IsArray() const { return code_ >= vt::kArray; }
  // Numbers, dates, flags and bytes.
  bool IsNumeric() const;
  // The element code of an array value, 0 for anything else.
  uint16_t ElementCode() const { return IsArray() ? static_cast<uint16_t>(code_ - vt::kArray) : 0; }

  // The held text, or nullptr.
  const std::string* TextIf() const { return code_ == vt::kText ? u_.text : nullptr; }
  // The held array when its elements are held as T, else nullptr.
  template <typename T>
  const BoundedArray<T>* ArrayIf() const;
  template <typename T>
  BoundedArray<T>* ArrayIf();

  // Raw payloads of the scalar codes (int16 holds flags too; double holds dates too).
  const int16_t* Int16If() const { return code_ == vt::kInt16 || code_ == vt::kBool ? &u_.i16 : nullptr; }
  const int32_t* Int32If() const { return code_ == vt::kInt32 ? &u_.i32 : nullptr; }
  const float* FloatIf() const { return code_ == vt::kFloat32 ? &u_.f32 : nullptr; }
  const double* DoubleIf() const { return code_ == vt::kFloat64 || code_ == vt::kDate ? &u_.f64 : nullptr; }
  const uint8_t* ByteIf() const { return code_ == vt::kByte ? &u_.byte : nullptr; }

  // Conversions with the run-time rules of the system: empty is 0 and "", a flag is -1 or 0, a text is
  // read as a number ("." or "," as the decimal point). A null, an array or a text that is no number
  // raises Error 13 (type mismatch); a value out of range of the target raises Error 6 (overflow).
  // Whole-number targets round halves to even.
  double ToDouble() const;
  float ToFloat() const;
  int16_t ToInt16() const;
  int32_t ToInt32() const;
  bool ToBool() const;
  std::string ToText() const;

  // The numeric value, or `fallback` where ToDouble would fail. Never throws.
  double NumberOr(double fallback) const;

  bool operator==(const Variant& other) const;

 private:
  // The type code says which member is in use; texts and arrays live on the heap, so a value takes
  // 16 bytes (the statistics arrays hold many of them).
  union Payload {
    int16_t i16;
    int32_t i32;
    float f32;
    double f64;
    uint8_t byte;
    std::string* text;
    VariantArrayPayload* array;
  };
  void Release() noexcept;

  uint16_t code_ = vt::kEmpty;
  Payload u_{.f64 = 0};
};

struct VariantArrayPayload {
  std::variant<BoundedArray<int16_t>, BoundedArray<int32_t>, BoundedArray<float>, BoundedArray<double>,
               BoundedArray<std::string>, BoundedArray<uint8_t>, BoundedArray<Variant>>
      elements;
};

template <typename T>
Variant Variant::Array(BoundedArray<T> elements, uint16_t elementCode) {
  Variant v;
  v.u_.array = new VariantArrayPayload{std::move(elements)};
  v.code_ = static_cast<uint16_t>(vt::kArray + elementCode);
  return v;
}

template <typename T>
const BoundedArray<T>* Variant::ArrayIf() const {
  if (!IsArray() || u_.array == nullptr) return nullptr;
  return std::get_if<BoundedArray<T>>(&u_.array->elements);
}

template <typename T>
BoundedArray<T>* Variant::ArrayIf() {
  if (!IsArray() || u_.array == nullptr) return nullptr;
  return std::get_if<BoundedArray<T>>(&u_.array->elements);
}

// Reads a number text as the conversions do: blanks around it, sign, digits, one decimal point ("." or
// ","), exponent. Nothing when the text is not entirely a number.
std::optional<double> ParseVariantNumber(std::string_view text);

// A variant holding a variant array 0..u with element i a copy of element i of `source` (u = the upper
// bound of the source). The element index is 16-bit: a source with more than 32,768 elements raises
// Error 6 (overflow).
template <typename T>
Variant ArrayToVar(const BoundedArray<T>& source) {
  if (source.size() > 32768) throw Error(err::kOverflow, "Overflow");
  BoundedArray<Variant> out(0, static_cast<int32_t>(source.size()) - 1);
  for (size_t i = 0; i < source.size(); ++i) out.values()[i] = Variant(source.values()[i]);
  return Variant::Array(std::move(out));
}

}  // namespace ignova
