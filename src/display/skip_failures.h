// Steps whose failure is skipped without a report: the window build, the record removal and the
// caption update go on with their next step when one fails.
#pragma once

namespace ignova {

template <typename Step>
bool SkipOnFailure(Step&& step) {
  try {
    step();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace ignova
