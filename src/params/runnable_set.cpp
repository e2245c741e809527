/*
 * Refuses a set-up at the first value that fails, going from the channel counts to the tables
 * sized by them and then to the clock values, so each check can rely on those before it.
 */
#include "params/runnable_set.h"

#include "shell/errors.h"
#include "shell/texts.h"

#include <string>

namespace ignova {
namespace {

[[noreturn]] void Refuse(const std::string& text) { throw Error(err::kBadFileFormat, text); }

template <typename Array>
void CheckCoversChannels(const Array& table, const char* name, int32_t lastChannel) {
  // An empty table counts as upper bound -1, so it fails even for a single channel, whose last
  // index is 0.
  const int32_t upper = table.empty() ? -1 : table.Upper();
  if (upper < lastChannel) Refuse(GetText(64902, name, upper, lastChannel));
}

}  // namespace

void CheckRunnableSet(const SetFileRecords& records) {
  const MotorDataRecord& md = records.MotorData;
  const MessParameterRecord& mp = records.MessParameter;
  if (md.CylinderCount < 1) Refuse(GetText(64900, md.CylinderCount));
  if (md.AdditionalChannels < 0) Refuse(GetText(64901, md.AdditionalChannels));

  // Channels are numbered from 0: 4 cylinders and 2 additional channels give 5, so each table must
  // reach index 5.
  const int32_t lastChannel = md.CylinderCount + md.AdditionalChannels - 1;
  CheckCoversChannels(md.ScaleFactor, "ScaleFactor", lastChannel);
  CheckCoversChannels(md.ScaleOffset, "ScaleOffset", lastChannel);
  CheckCoversChannels(md.IgnitionOffset, "IgnitionOffset", lastChannel);
  CheckCoversChannels(md.InputChannel, "InputChannel", lastChannel);

  if (mp.CdmPerCycle < 1) Refuse(GetText(64903, mp.CdmPerCycle));
  if (mp.ResolutionIndex < 1 || mp.ResolutionIndex > mp.CdmPerCycle) {
    Refuse(GetText(64904, mp.ResolutionIndex, mp.CdmPerCycle));
  }
}

}  // namespace ignova
