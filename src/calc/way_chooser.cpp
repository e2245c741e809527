/*
 * Keeps the last kCounted times of each way in a ring and, once both are full, compares their
 * medians.
 */
#include "calc/way_chooser.h"

#include <algorithm>

namespace ignova {

void WayChooser::Times::Add(double seconds) {
  // The sixth run (runs = 5) overwrites slot 0, the oldest time.
  last[static_cast<size_t>(runs % kCounted)] = seconds;
  ++runs;
}

double WayChooser::Times::Median() const {
  std::array<double, kCounted> sorted = last;
  std::sort(sorted.begin(), sorted.end());
  return sorted[kCounted / 2];
}

bool WayChooser::NextWithWorkers() {
  if (withWorkers_.runs < kCounted) return true;
  if (alone_.runs < kCounted) return false;
  if (workersRowLeft_ > 0) return true;
  if (sinceOtherWay_ >= kOtherWayAgainAfter) {
    sinceOtherWay_ = 0;
    if (WorkersFaster()) return false;
    workersRowLeft_ = kCounted;
    return true;
  }
  ++sinceOtherWay_;
  return WorkersFaster();
}

void WayChooser::Note(bool withWorkers, double seconds) {
  (withWorkers ? withWorkers_ : alone_).Add(seconds);
  // Counted down here, so a run that is not noted uses up none of the row.
  if (withWorkers && workersRowLeft_ > 0) --workersRowLeft_;
}

}  // namespace ignova
