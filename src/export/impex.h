// The data export: ExportData writes the chosen channels of the chosen cycles in one of the export
// formats. The program holds one instance, made on first use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

enum class ExportOutcome {
  Written,          // every target is in place
  NothingToExport,  // no cycle in the range, or no valid cycle: nothing written or deleted
  Failed,           // a target could not be created or replaced, or the data are not there; said to the user
  Abandoned,        // the user ended the run at a failure; nothing written or deleted
};

class ClsIMPEX {
 public:
  // `format`: 0 text, 1 ASCII (Concerto), 2 DIAdem, 3 FlexPro, 4 Excel. `graphType` is not read.
  // `fileName`: the target; a DIAdem export leaves the name of its ".dat" header in it. `channelList`:
  // the item data of the chosen channel list's entries, in list order (result kind in digits 1-2, channel
  // in digits 3-4 of the six-digit number). The cycles and export options come from ExportLayout and
  // the program settings. Every target is written under a temporary name and put in place only when
  // the run has exported at least one cycle and reached its end.
  ExportOutcome ExportData(int16_t format, int16_t graphType, std::string& fileName, const std::string& description,
                           const std::vector<int32_t>& channelList);
};

ClsIMPEX& ImpEx();
// Releases the instance (program close); the next ImpEx() makes a new one.
void ReleaseImpEx();

// The range of cycle-buffer indices an export takes: records first..last (first > last: none). Mode 0
// all N records; 1 cycles x to y of the valid ones (nothing when x is beyond them); 2 the first y; 3 the
// last y. Modes outside 0..3 count as 0.
struct CycleRange {
  int32_t first = 0;
  int32_t last = -1;
  bool stop = false;  // mode 1 with x beyond the valid cycles: the run ends before anything
};
CycleRange SelectCycleRange(int32_t validCount, int32_t scopeBuffer);

}  // namespace ignova
