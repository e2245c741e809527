// The lines of the About window, worked out without a window: the program texts, the hardware in use,
// the crank-angle clock module and the memory situation, each into its label index.
#pragma once

#include "shell/about_info.h"
#include "shell/dialog_hooks.h"
#include "shell/memory_info.h"

#include <array>
#include <string>

class QLocale;

namespace ignova {

constexpr int kAboutLabelCount = 23;
using AboutLabels = std::array<std::string, kAboutLabelCount>;

// The labels ShowAbout fills: 0, 1, 6, 7, 14 to 21 and the clock-module lines 3, 5, 9 and 22 (emptied
// when the module's FPGA word is 0). The other labels are left as they are.
void FillAboutLabels(AboutLabels& labels, const AboutInfoValues& info, const AboutHardware& hardware);

// What follows " Hz" on the sample-rate line for a hardware type (exact comparison); DEMO and unknown
// types get nothing.
std::string SampleRateNote(const std::string& adType, bool nimxFullRate);

// The memory lines 10 to 13. The window's creation writes the MB figures as grouped whole numbers, its
// activation with one decimal; both with the separators of `locale`.
void FillMemoryLabels(AboutLabels& labels, const MemoryInfo& memory, bool activation, const QLocale& locale);

}  // namespace ignova
