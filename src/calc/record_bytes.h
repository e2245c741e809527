// The estimated memory of cycle records, for the cycle count the parameter dialog offers.
#pragma once

#include <cstdint>

namespace ignova {

struct RecordShape {
  int32_t records = 1;         // c
  int32_t cylinders = 0;       // Y
  int32_t channels = 0;        // cylinder and additional channels (carried along, not counted)
  int32_t channelsPlusOne = 0; // X: the channels and one more
  int32_t points = 0;          // P: window points
  bool knock = false;          // K
  bool derivative = false;     // D: derivative or maximum pressure rise
  bool heatRelease = false;    // H
};

// Bytes of `records` cycle records with their share of the tables, at 8 bytes per curve sample:
//   8cX(P+1) + K·16YcP + D·8YcP + H·(16YcP + 48c) + 168Yc + 752c + 8YP + 8P + 8Y(P+1)
// formed in floating point and rounded to the nearest whole number, halves to even. An estimate, not the
// exact memory of the records.
int64_t EstimateRecordBytes(const RecordShape& shape);

}  // namespace ignova
