#include "platform/rack/rack_control.h"

#include "platform/rack/rack_stand_in.h"

namespace ignova::rack {
namespace {

SetupScreenFactory& Factory() {
  static SetupScreenFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<SetupScreen> CreateSetupScreen() {
  if (Factory()) return Factory()();
  return std::make_unique<StandInSetupScreen>(RackStandIn());
}

void SetSetupScreenFactory(SetupScreenFactory factory) { Factory() = std::move(factory); }

}  // namespace ignova::rack
