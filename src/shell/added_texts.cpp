// Texts of our own that the built-in table does not give, ids 64000-64999 in ascending order. Language
// files replace them like the built-in ones.
#include "shell/texts.h"

namespace ignova {

const std::vector<BuiltinText>& AddedTexts() {
  static const std::vector<BuiltinText> texts = {
      {64000, "Default layout"},
      {64050, "FlexPro is not available here: the comparison was recorded as calls in "},
      {64150, "Copy picture to clipboard"},
      {64250, "Unable to write to $1"},
      {64251, "Acquilon: only the first 25 of $1 acquisition channels are recorded."},
      {64300, "Clock on rising and falling"},
      {64301, "Burn point"},
      {64302, "Torque unit"},
      {64303, "TI unit"},
      {64304, "Medium"},
      {64350, "The sensor name '$1' is not valid."},
      {64400, "A measurement is running."},
      {64401, "Resolution > 0"},
      {64402, "Invalid engine geometry (bore, stroke > 0; connecting rod > stroke / 2; compression > 1)"},
      {64550, "Flexpro (call record)"},
      {64650, "FlexPro is not available here: the export was recorded as calls in "},
      {64700, "Host link: cannot open $1 ($2)"},
      {64750, "Data file exists, saved as $1"},
      {64751, "ClsRemote Init refused: measurement running"},
      {64752, "Automation is not available on the session bus: $1"},
  };
  return texts;
}

}  // namespace ignova
