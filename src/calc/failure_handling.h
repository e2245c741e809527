// Who meets a failure of a calculation that has an error handler of its own (the heat release, the mean
// effective pressure): that handler, which asks the user, or the caller. The calculation's workers must
// not ask anybody; they let the failure be thrown, and the calling thread runs the calculation again and
// asks there.
#pragma once

namespace ignova {

enum class FailureHandling { Ask, Throw };

}  // namespace ignova
