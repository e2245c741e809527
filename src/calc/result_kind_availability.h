// Which result kinds the current parameter set can produce: heat-release results need the heat-release
// calculation, knock results the knock evaluation, statistics over cylinders more than one cylinder, and
// so on. The selection lists ask before they offer a kind, and ask again whenever they are rebuilt.
#pragma once

#include <cstdint>

namespace ignova {

// True when `kind` may be offered under the options of MotorData, MessParameter and BerechnungsParameter.
// -1 (an empty position of ResultKindOrder) is never available; codes without a rule are.
bool IsResultKindAvailable(int16_t kind);

}  // namespace ignova
