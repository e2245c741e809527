/*
 * Keeps one shared set of About texts, created with defaults on first use.
 */
#include "shell/about_info.h"

namespace ignova {

AboutInfoValues& AboutInfo() {
  static AboutInfoValues values;
  return values;
}

}  // namespace ignova
