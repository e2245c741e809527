/*
 * Hands out each new driver from one replaceable factory, falling back to the demo source while
 * that factory is empty.
 */
#include "platform/norn/norn_factory.h"

#include "platform/norn/demo_source.h"

namespace ignova {

namespace {

// Built on first use, so static initialisation order does not matter.
NornDriverFactory& InstalledFactory() {
  static NornDriverFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<NornDriver> CreateNornDriver() {
  if (InstalledFactory()) return InstalledFactory()();
  return std::make_unique<DemoSource>();
}

std::unique_ptr<NornSignalFilter> CreateNornSignalFilter() { return std::make_unique<NornSignalFilter>(); }

void SetNornDriverFactory(NornDriverFactory factory) { InstalledFactory() = std::move(factory); }

}  // namespace ignova
