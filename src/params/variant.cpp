#include "params/variant.h"

#include "shell/texts.h"
#include "shell/utilities.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace ignova {

namespace vt {
bool IsScalarCode(uint16_t code) {
  switch (code) {
    case kEmpty: case kNull: case kInt16: case kInt32: case kFloat32: case kFloat64:
    case kDate: case kText: case kBool: case kByte:
      return true;
    default:
      return false;
  }
}

// Empty and Null are no element types, while kVariant is accepted here although IsScalarCode
// refuses it.
bool IsElementCode(uint16_t code) {
  switch (code) {
    case kInt16: case kInt32: case kFloat32: case kFloat64: case kDate: case kText: case kBool:
    case kVariant: case kByte:
      return true;
    default:
      return false;
  }
}
}  // namespace vt

namespace {

[[noreturn]] void TypeMismatch() { throw Error(err::kTypeMismatch, "Type mismatch"); }
[[noreturn]] void Overflow() { throw Error(err::kOverflow, "Overflow"); }

}  // namespace

Variant::Variant(std::string v) : code_(vt::kText) { u_.text = new std::string(std::move(v)); }

Variant Variant::Null() {
  Variant v;
  v.code_ = vt::kNull;
  return v;
}

Variant Variant::Bool(bool value) { return BoolRaw(static_cast<int16_t>(value ? -1 : 0)); }

// Keeps the raw number. ToBool and ToText take any nonzero value as true, but operator== compares
// the raw numbers, so raw 1 and raw -1 are not equal.
Variant Variant::BoolRaw(int16_t raw) {
  Variant v(raw);
  v.code_ = vt::kBool;
  return v;
}

Variant Variant::Date(double days) {
  Variant v(days);
  v.code_ = vt::kDate;
  return v;
}

Variant Variant::Byte(uint8_t value) {
  Variant v;
  v.code_ = vt::kByte;
  v.u_.byte = value;
  return v;
}

// The initializers copy the union as it is, so for a moment both values hold the same pointer. The
// body must replace it with a copy of its own, or both destructors would delete one object. An
// array without payload stays without one.
Variant::Variant(const Variant& other) : code_(other.code_), u_(other.u_) {
  if (code_ == vt::kText) {
    u_.text = new std::string(*other.u_.text);
  } else if (IsArray()) {
    u_.array = other.u_.array != nullptr ? new VariantArrayPayload(*other.u_.array) : nullptr;
  }
}

Variant::Variant(Variant&& other) noexcept : code_(other.code_), u_(other.u_) {
  // Marking the source Empty keeps its destructor from deleting the object that now belongs here.
  other.code_ = vt::kEmpty;
  other.u_.f64 = 0;
}

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) {
    // The copy is made before anything is released, so a failed allocation leaves this value
    // unchanged.
    Variant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    Release();
    code_ = other.code_;
    u_ = other.u_;
    other.code_ = vt::kEmpty;
    other.u_.f64 = 0;
  }
  return *this;
}

Variant::~Variant() { Release(); }

// Needs code_ to know what to delete, so it must run before code_ is overwritten. It leaves the
// value Empty, which makes a second call harmless.
void Variant::Release() noexcept {
  if (code_ == vt::kText) {
    delete u_.text;
  } else if (IsArray()) {
    delete u_.array;
  }
  code_ = vt::kEmpty;
  u_.f64 = 0;
}

bool Variant::IsNumeric() const {
  switch (code_) {
    case vt::kInt16: case vt::kInt32: case vt::kFloat32: case vt::kFloat64: case vt::kDate:
    case vt::kBool: case vt::kByte:
      return true;
    default:
      return false;
  }
}

// Compares without converting, so an int16 1 differs from an int32 1. Null equals Null.
bool Variant::operator==(const Variant& other) const {
  if (code_ != other.code_) return false;
  switch (code_) {
    case vt::kEmpty: case vt::kNull: return true;
    case vt::kInt16: case vt::kBool: return u_.i16 == other.u_.i16;
    case vt::kInt32: return u_.i32 == other.u_.i32;
    case vt::kFloat32: return u_.f32 == other.u_.f32;
    case vt::kFloat64: case vt::kDate: return u_.f64 == other.u_.f64;
    case vt::kByte: return u_.byte == other.u_.byte;
    case vt::kText: return *u_.text == *other.u_.text;
    default:
      // A missing payload equals only another missing payload, not an array with no elements.
      if (u_.array == nullptr || other.u_.array == nullptr) return u_.array == other.u_.array;
      return u_.array->elements == other.u_.array->elements;
  }
}

// Accepts a comma or a point as the decimal sign: " +2,5 " is trimmed, becomes "+2.5", loses its
// plus and gives 2.5. There is no thousands separator: "1.234,5" turns into "1.234.5" and is
// refused.
std::optional<double> ParseVariantNumber(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  if (first == last) return std::nullopt;
  std::string s(text.substr(first, last - first));
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  // std::from_chars does not take a leading plus.
  if (s[0] == '+') s.erase(0, 1);
  if (s.empty() || s[0] == '+') return std::nullopt;
  double value = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // The whole text must be used up, so "5 bar" gives no number; nor does one beyond the range of
  // double, such as "1e999".
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

double Variant::ToDouble() const {
  switch (code_) {
    case vt::kEmpty: return 0;
    case vt::kInt16: case vt::kBool: return *Int16If();
    case vt::kInt32: return *Int32If();
    case vt::kFloat32: return *FloatIf();
    case vt::kFloat64: case vt::kDate: return *DoubleIf();
    case vt::kByte: return *ByteIf();
    case vt::kText: {
      const auto v = ParseVariantNumber(*TextIf());
      if (!v) TypeMismatch();
      return *v;
    }
    default: TypeMismatch();
  }
}

// The fallback serves Null, arrays and unreadable text. Empty converts to 0 and so does not give
// the fallback.
double Variant::NumberOr(double fallback) const {
  try {
    return ToDouble();
  } catch (const Error&) {
    return fallback;
  }
}

float Variant::ToFloat() const {
  const double v = ToDouble();
  // Infinity and NaN pass through; a finite value too large for a float, such as 1e39, overflows.
  if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) Overflow();
  return static_cast<float>(v);
}

int16_t Variant::ToInt16() const {
  const double v = ToDouble();
  if (!std::isfinite(v)) Overflow();
  const int64_t r = RoundHalfEven(v);
  // The range applies to the rounded value: 32767.4 becomes 32767 and fits.
  if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) Overflow();
  return static_cast<int16_t>(r);
}

int32_t Variant::ToInt32() const {
  const double v = ToDouble();
  // This bound lies above the int32 maximum of 2147483647 and just keeps huge values away from the
  // rounding; the exact check follows below.
  if (!std::isfinite(v) || std::fabs(v) > 2.2e9) Overflow();
  const int64_t r = RoundHalfEven(v);
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) Overflow();
  return static_cast<int32_t>(r);
}

// Text must be a number: "0" is false, while "True" is a type mismatch.
bool Variant::ToBool() const { return ToDouble() != 0; }

std::string Variant::ToText() const {
  switch (code_) {
    case vt::kEmpty: return {};
    case vt::kText: return *TextIf();
    case vt::kBool: return *Int16If() != 0 ? "True" : "False";
    case vt::kFloat32: {
      // The shortest text that reads back as the same single, as the system shows singles.
      std::array<char, 32> buf{};
      const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), *FloatIf());
      return std::string(buf.data(), res.ptr);
    }
    case vt::kNull:
      TypeMismatch();
    // The remaining numbers are shown by their double value, so a Date appears as its count of
    // days.
    default:
      if (IsArray()) TypeMismatch();
      return TextArg(ToDouble());
  }
}

}  // namespace ignova
