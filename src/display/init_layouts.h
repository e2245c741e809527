// Building the display windows from the layout array: the only place where display windows are created.
#pragma once

#include <cstdint>
#include <optional>

namespace ignova {

// Closes the windows to rebuild (all, or the one tagged `index`), removes the records that cannot be
// shown (free records and records without channels; a sole remaining record stays as the free record),
// then builds one window per remaining record (or only record `index`): caption, geometry, state, Tag,
// axes and plots or rows. With `showWindows` each window is shown and filled with the data of the
// average, the current cycle or (cycles diagrams and tables) all stored cycles. `fitTables` and
// `arrangeTables` are the geometry pass of table windows.
//
// Unlike the old build, an invalid last record does not end the build: the valid records are always
// rebuilt. No step stops the build; a failing step is skipped and nothing is reported.
void InitLayouts(std::optional<int32_t> index, bool showWindows, bool fitTables, bool arrangeTables);

}  // namespace ignova
