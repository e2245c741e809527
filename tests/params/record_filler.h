// Fills every field of a described record with distinct, non-default values by walking its field list,
// so a round trip covers each field (reserved ones included) without naming them one by one.
#pragma once

#include "params/bounded_array.h"
#include "params/record_fields.h"
#include "params/variant.h"

#include <array>
#include <string>

namespace ignova::test {

// Gives the fields of a record values drawn from one running counter, so equal seeds produce equal
// records and another seed shifts the values. The record's field list calls the filler, which
// passes each field to the Fill overload for its type; arrays and nested records lead back into
// Fill for their elements. FilledRecord starts this walk on a value-initialised record.
class RecordFiller {
 public:
  explicit RecordFiller(int seed = 1) : n_(seed) {}

  // The comma fold runs from left to right, so the counter values follow the order of the field
  // list.
  template <typename... F>
  void operator()(F&... fields) {
    (Fill(fields), ...);
  }
  void FixedText(std::string& s, size_t n) { s = std::string(n, static_cast<char>('A' + Next() % 26)); }

  void Fill(int16_t& v) { v = static_cast<int16_t>(-Next()); }
  void Fill(int32_t& v) { v = 100000 + Next(); }
  void Fill(float& v) { v = static_cast<float>(Next()) + 0.25F; }
  void Fill(double& v) { v = static_cast<double>(Next()) + 0.125; }
  void Fill(bool& v) { v = true; }
  void Fill(uint8_t& v) { v = static_cast<uint8_t>(Next()); }
  void Fill(std::string& v) { v = "Wert " + std::to_string(Next()) + " °C ä"; }
  // Next advances n_ before the cases read it: with seed 1, a Variant filled first draws 2, takes
  // case 2 and becomes the float 0.5.
  void Fill(Variant& v) {
    switch (Next() % 9) {
      case 0: v = Variant(static_cast<int16_t>(n_)); break;
      case 1: v = Variant(static_cast<int32_t>(n_ * 1000)); break;
      case 2: v = Variant(static_cast<float>(n_) / 4); break;
      case 3: v = Variant(static_cast<double>(n_) / 8); break;
      case 4: v = Variant("Text " + std::to_string(n_)); break;
      case 5: v = Variant::Date(45000.5 + n_); break;
      case 6: v = Variant::Bool(true); break;
      case 7: v = Variant::Array(BoundedArray<uint8_t>::FromValues({1, 2, static_cast<uint8_t>(n_)})); break;
      default: v = Variant::Array(BoundedArray<Variant>::FromValues({Variant(int16_t{1}), Variant("x")}), vt::kVariant);
    }
  }
  template <typename T>
  void Fill(BoundedArray<T>& a) {
    // The lower bound varies from 0 to 2 so that arrays not starting at zero are stored too; a
    // draw of 4 gives bounds 1 to 2, two elements.
    const int32_t lower = Next() % 3;
    a = BoundedArray<T>(lower, lower + 1);
    for (T& e : a.values()) Fill(e);
  }
  template <typename T, size_t N>
  void Fill(std::array<T, N>& a) {
    for (T& e : a) Fill(e);
  }
  template <typename R>
    requires DescribedRecord<R, RecordFiller>
  void Fill(R& r) {
    Fields(*this, r);
  }

 private:
  int Next() { return ++n_; }
  int n_;
};

template <typename R>
R FilledRecord(int seed = 1) {
  R r{};
  RecordFiller filler(seed);
  Fields(filler, r);
  return r;
}

}  // namespace ignova::test
