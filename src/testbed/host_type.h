// Whether a name belongs to a test-bed automation host. A result table named after a host ("PUMA results")
// is the host's table: the host link sends its values, and the table shows its statistics from the first
// cycle of a run on.
#pragma once

#include <string_view>

namespace ignova {

// True when the name, in upper case, begins with "PUMA", "TORNATO", "TORNADO" or "SCHENK".
bool GetHostType(std::string_view name);

}  // namespace ignova
