#include "platform/acquilon/acquilon.h"

#include "platform/acquilon/acquilon_stand_in.h"

namespace ignova::acquilon {
namespace {

ApplicationFactory& Factory() {
  static ApplicationFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<Application> CreateApplication() {
  if (Factory()) return Factory()();
  AcquilonStandInControl& control = AcquilonStandIn();
  control.Log("Create");
  control.CheckFailure("Create");
  return std::make_unique<StandInApplication>(control);
}

void SetApplicationFactory(ApplicationFactory factory) { Factory() = std::move(factory); }

}  // namespace ignova::acquilon
