// How a stored record describes its fields once for the one writer and the one reader.
//
// Next to each record type stands a function template
//
//   template <typename Io, RecordOf<MotorDataRecord> R>
//   void Fields(Io& io, R& r) { io(r.Designation, r.CylinderCount, ...); }
//
// listing the fields in their stored order. The writer (record_writer.h) walks it with a const record,
// the reader (record_reader.h) with a record to fill; the C++ type of each field selects its byte rule:
//
//   int16_t int16, int32_t int32, float float32, double float64, bool flag16, uint8_t one byte,
//   std::string text, Variant variant, BoundedArray<T> "array of T" inside a record (dimension count,
//   count and lower bound per dimension, elements), std::array<T, N> "T[N]" (N elements, no count),
//   a described record its own fields in place.
//
// A fixed-length text (text*N) is listed as io.FixedText(field, N). Reserved blocks of plain bytes are
// std::array<uint8_t, N> so that whatever a file holds there is written back unchanged.
#pragma once

#include <concepts>
#include <type_traits>

namespace ignova {

template <typename R, typename T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

// A record type that has a field list for the walker Io.
template <typename R, typename Io>
concept DescribedRecord = requires(Io& io, R& r) { Fields(io, r); };

}  // namespace ignova
