// Creation of the measurement driver and the signal filter. The engine calls these on the first use of its
// `Driver` and `SignalFilter` fields and owns what they return.
#pragma once

#include <functional>
#include <memory>

#include "platform/norn/norn_driver.h"
#include "platform/norn/norn_signal_filter.h"

namespace ignova {

using NornDriverFactory = std::function<std::unique_ptr<NornDriver>()>;

// A new driver: the demo source with its default settings on the monotonic clock, unless a factory was
// installed. A failing creation throws ignova::Error.
std::unique_ptr<NornDriver> CreateNornDriver();

std::unique_ptr<NornSignalFilter> CreateNornSignalFilter();

// Replaces the creation of drivers (tests hand the engine a demo source on a test clock and keep a
// pointer to it; the program may create the demo source with other settings). An empty factory restores
// the default.
void SetNornDriverFactory(NornDriverFactory factory);

}  // namespace ignova
