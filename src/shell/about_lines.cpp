/*
 * Builds the About window's lines as strings in a label array that the caller owns. One pass
 * writes the program texts and hardware figures and ends with the clock-module lines; a separate
 * pass writes the memory lines. Captions with a text id come from the text table, the others are
 * fixed here. No state is kept and the passes share no index, so they can run in either order.
 */
#include "shell/about_lines.h"

#include "shell/texts.h"
#include "shell/utilities.h"

#include <QLocale>

namespace ignova {
namespace {

// 1024 x 1024, so 8589934592 bytes count as 8192 MB.
constexpr double kBytesPerMB = 1048576.0;

void FillClockModuleLabels(AboutLabels& labels, const std::array<int32_t, 4>& words) {
  if (words[2] == 0) {
    // Clearing matters when the array is filled again: lines of an earlier fill would otherwise
    // stay.
    for (int i : {3, 5, 9, 22}) labels[i].clear();
    return;
  }
  labels[3] = "CrankAngleCPU SN : " + SpacedNumber(words[0]);
  labels[5] = "CrankAngleCPU PCB Rev : " + SpacedNumber(words[1]);
  labels[9] = "CrankAngleCPU FPGA Rev : " + SpacedNumber(words[2]);
  // The two escapes are the UTF-8 bytes of the micro sign; a hex digit straight after them would
  // be read into the second one.
  labels[22] = "CrankAngleCPU \xC2\xB5P Rev : " + SpacedNumber(words[3]);
}

// The default options bring group separators back even if the caller's locale omits them.
std::string WholeGrouped(double value, const QLocale& locale) {
  QLocale grouped = locale;
  grouped.setNumberOptions(QLocale::DefaultNumberOptions);
  return grouped.toString(static_cast<qlonglong>(RoundHalfEven(value))).toStdString();
}

std::string OneDecimal(double value, const QLocale& locale) {
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(value, 'f', 1).toStdString();
}

}  // namespace

// The flag counts for NIMX alone.
std::string SampleRateNote(const std::string& adType, bool nimxFullRate) {
  if (adType == "SPECTRUM") return GetText(61033);
  if (adType == "NI") return GetText(61032);
  if (adType == "NIMX") return nimxFullRate ? "(per channel)" : GetText(61032);
  if (adType == "KORVIN") return "(per channel)";
  return {};
}

void FillAboutLabels(AboutLabels& labels, const AboutInfoValues& info, const AboutHardware& hw) {
  labels[0] = info.AppName;
  labels[1] = "Version " + info.VersionNumber;
  labels[6] = info.Message;
  labels[7] = GetText(61022) + hw.boardName;
  labels[14] = GetText(61024) + SpacedNumber(hw.hardwareChannels);
  labels[15] = hw.driverInfoText1;
  labels[16] = hw.driverInfoText2;
  labels[17] = hw.filterInfoText;
  labels[18] = hw.rackVersion;
  labels[19] = GetText(61023) + " " + SpacedNumber(hw.boardCount);
  labels[20] = GetText(61025) + " " + SpacedNumber(hw.maxSampleRate) + " Hz" +
               SampleRateNote(hw.adType, hw.nimxFullRate);
  labels[21] = "Acquilon Version " + hw.acquilonVersion;
  FillClockModuleLabels(labels, hw.tachyxWords);
}

// Creation and activation differ only in the MB figures: 2621440 bytes are 2.5 MB, written as 2 on
// creation (half to even) and with its decimal on activation. The percentages have one decimal in
// both.
void FillMemoryLabels(AboutLabels& labels, const MemoryInfo& m, bool activation, const QLocale& locale) {
  const auto mb = [&](uint64_t bytes) {
    const double value = static_cast<double>(bytes) / kBytesPerMB;
    return activation ? OneDecimal(value, locale) : WholeGrouped(value, locale);
  };
  // A virtual total of 0 is never reported; should it be, the share reads 0 rather than failing.
  const double virtualShare =
      m.totalVirtual == 0 ? 0.0
                          : static_cast<double>(m.availableVirtual) * 100.0 / static_cast<double>(m.totalVirtual);
  labels[10] = GetText(7) + " / Virtual";
  labels[11] = mb(m.totalPhysical) + " MB / " + mb(m.totalVirtual) + " MB";
  labels[12] = GetText(8) + " / Virtual";
  labels[13] = OneDecimal(m.loadPercent, locale) + "% / " + OneDecimal(virtualShare, locale) + "%";
}

}  // namespace ignova
