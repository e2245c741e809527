/*
 * Keeps the window layouts and export settings in function-local statics, built at first use; the
 * layout list starts empty.
 */
#include "params/layout_records.h"

namespace ignova {

std::vector<DisplayLayout>& Layouts() {
  static std::vector<DisplayLayout> layouts;
  return layouts;
}

DisplayLayout& ExportLayout() {
  static DisplayLayout layout;
  return layout;
}

}  // namespace ignova
