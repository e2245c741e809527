// Texts of our own that the built-in table does not give, ids 64000-64999 in ascending order. Language
// files replace them like the built-in ones.
#include "shell/texts.h"

namespace ignova {

// The table is built on the first call, and later calls return the same one. Ids ascend without
// repeats, so a new text goes between its neighbours by number. The markers $1 to $5 are places
// for arguments and are matched by number: 64902 takes the channel table as $1, the channel where
// it ends as $2 and the channel it must reach as $3. Renumbering a marker or an id therefore needs
// the same change wherever the text is asked for. 64050 and 64650 end in a space, which must stay
// because the place of the record follows.
const std::vector<BuiltinText>& AddedTexts() {
  static const std::vector<BuiltinText> texts = {
      {64000, "Default layout"},
      {64050, "FlexPro is not available here: the comparison was recorded as calls in "},
      {64150, "Copy picture to clipboard"},
      {64250, "Unable to write to $1"},
      {64251, "Acquilon: only the first 25 of $1 acquisition channels are recorded."},
      {64300, "Clock on rising and falling"},
      {64301, "Burn point"},
      {64302, "Heat release rate unit"},
      {64303, "Integrated heat release unit"},
      {64304, "Medium"},
      {64350, "The sensor name '$1' is not valid."},
      {64400, "A measurement is running."},
      {64401, "Resolution > 0"},
      {64402, "Invalid engine geometry (bore, stroke > 0; connecting rod > stroke / 2; compression > 1)"},
      {64450, "Apply"},
      {64451, "Discard"},
      {64550, "Flexpro (call record)"},
      {64650, "FlexPro is not available here: the export was recorded as calls in "},
      {64660, "[$1] $2 = \"$3\" in $4 is refused: it must be a whole number from 0 to 255; $5 is used."},
      {64661, "The sensor file $1 could not be read whole ($2); it was kept as $3 and the sensors take their defaults."},
      {64662, "The sensor file $1 could not be read whole ($2) nor kept aside ($3); the sensors take their defaults."},
      {64663, "it is not a text file"},
      {64700, "Host link: cannot open $1 ($2)"},
      {64710, "Host link: the line on $1 was lost ($2); the link is off until it is switched on again"},
      {64711, "Host link: \"Port\" = \"$1\" names no serial port (1 to 4, 5 for none, or a device path)"},
      {64750, "Data file exists, saved as $1"},
      {64751, "ClsRemote Init refused: measurement running"},
      {64752, "Automation is not available on the session bus: $1"},
      {64800, "Program error"},
      {64900, "The set-up in the file cannot be run: it has $1 cylinders; at least 1 is needed."},
      {64901, "The set-up in the file cannot be run: it has $1 additional channels; 0 or more are needed."},
      {64902, "The set-up in the file cannot be run: its channel table $1 ends at channel $2 but must reach channel $3 (cylinders and additional channels)."},
      {64903, "The set-up in the file cannot be run: it has $1 clock pulses per cycle (CdmPerCycle); at least 1 is needed."},
      {64904, "The set-up in the file cannot be run: it has $1 clock pulses per sample (ResolutionIndex); the number must lie between 1 and the $2 clock pulses per cycle."},
      {64905, "The simulation file $1 does not fit the parameter set: its cycles hold $2 samples of $3 clock pulses each, but the parameter set has $4 clock pulses per cycle (CdmPerCycle)."},
      {64906, "The simulation file $1 is damaged: a cycle and the block before it differ in size."},
      {64907, "Unable to write to $1: $2"},
      {64910, "The measured data are not saved: the header editor was open for another purpose and the save dialog was cancelled."},
      {64950, "$1 is running; no other start, stop, recalculation, load or save of the measured data is taken meanwhile."},
      {64951, "The start of a measurement"},
      {64952, "The stop of a measurement"},
      {64953, "A recalculation"},
      {64954, "The loading of a file"},
      {64955, "The saving of a file"},
      {64956, "The program start-up"},
      {64957, "The end of a stream recording"},
      {64958, "A new parameter set"},
      {64959, "$1 refused: $2"},
  };
  // Entries 64951 to 64958 name operations and are worded to stand as the subject of 64950: with
  // 64952 as $1 it begins "The stop of a measurement is running". 64959 in turn takes such a
  // finished refusal as its $2, behind the name of the refused command, so a new operation name
  // must also read well at the start of a sentence. The table is const: callers can read it
  // through the reference but not replace a text in it.
  return texts;
}

}  // namespace ignova
