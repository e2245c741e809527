/*
 * Keeps the cycle buffer, its summaries, result slots and counters as function-local statics,
 * built on first call and returned by reference for callers to change.
 */
#include "params/cycle_records.h"

namespace ignova {

std::vector<CycleRecord>& Cycles() {
  static std::vector<CycleRecord> cycles;
  return cycles;
}

std::vector<CycleSummary>& CycleSummaries() {
  static std::vector<CycleSummary> summaries;
  return summaries;
}

BoundedArray<ResultSlot>& ResultSlots() {
  static BoundedArray<ResultSlot> slots;
  return slots;
}

int32_t& CurrentCycle() {
  static int32_t value = 0;
  return value;
}

int32_t& CyclesRecorded() {
  static int32_t value = 0;
  return value;
}

}  // namespace ignova
