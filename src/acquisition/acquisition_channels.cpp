/*
 * Carries channel lists, set-ups and measured values between the acquisition software and the
 * program's records. Each exported function that needs the software asks the link for the
 * application and gets null while the link is inactive; it then leaves with an empty or false
 * result. Functions that list or change channels first end a running measurement.
 * AddSLMChannelsInConfigMode fills the name, text and type tables, and GetData later walks them to
 * fetch one value per channel. ReadChannelScaling turns each input's set-up into factors for the
 * motor data.
 */
#include "acquisition/acquisition_channels.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquisition_hooks.h"
#include "acquisition/rack_setup.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace ignova {
namespace {

constexpr int32_t kMathChannelKind = 5;
constexpr int32_t kMathChannelSize = 10000;

// Shared by AQMeasure, which clears it, and GetData, which sets it, so the message about too many
// channels appears once per run and not at every reading.
bool& OverflowToldThisRun() {
  static bool told = false;
  return told;
}

// The software's stop before channels are touched: a running measurement ends and set-up mode begins.
void StopMeasurementForSetup(acquilon::Application& app) {
  if (app.RunState() > 1) {
    app.StopMeasurement();
    app.Setup();
  }
}

// Probing a channel by name: the channel exists when its text can be read. `text` gets that text.
acquilon::Channel* Probe(acquilon::Application& app, const std::string& name, std::string* text = nullptr) {
  acquilon::Channel* channel = app.Channels().Item(name);
  if (channel == nullptr) return nullptr;
  // A channel object alone does not prove the channel exists, so a failing text read counts as
  // "not there". The caller's text is changed only on success.
  try {
    std::string t = channel->ChannelText();
    if (text != nullptr) *text = std::move(t);
    return channel;
  } catch (const std::exception&) {
    return nullptr;
  }
}

float NewestValue(acquilon::Channel& channel, int16_t type) {
  if (type == 0) {
    // An empty channel asks for index 0 instead of -1; if the software refuses that read, GetData
    // catches it.
    const int32_t k = std::max(channel.SampleCount() - 1, 0);
    return channel.Sample(k);
  }
  // Unknown types are sorted out before the software is asked, so they give 0 without a read. That
  // leaves RMS as the only type for the default branch below.
  if (type < 1 || type > 4) return 0.0F;
  const int32_t k = std::max(channel.ReducedCount() - 1, 0);
  const acquilon::ReducedValueRecord r = channel.ReducedValue(k);
  switch (type) {
    case 1: return r.Average;
    case 2: return r.Max;
    case 3: return r.Min;
    default: return r.Rms;
  }
}

double AsNumber(const acquilon::PropertyValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return ParseNumber(std::string_view(std::get<std::string>(v)));
}

std::string AsText(const acquilon::PropertyValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return FormatWithPoint(std::get<double>(v), std::string_view());
}

int32_t AsColour(const acquilon::PropertyValue& v) {
  const double n = AsNumber(v);
  // Converting NaN or a value outside the int32 range would be undefined, so non-finite numbers
  // become 0 and the others are clamped first.
  return std::isfinite(n) ? static_cast<int32_t>(std::clamp(n, -2147483648.0, 2147483647.0)) : 0;
}

ChannelSetupValues ReadSetup(acquilon::ChannelSetup& s) {
  ChannelSetupValues out;
  out.name = AsText(s.Property("Name"));
  out.unit = AsText(s.Property("Unit_"));
  out.colour = AsColour(s.Property("MainDisplayColor"));
  const double scale = AsNumber(s.Property("Scale"));
  const double offset = AsNumber(s.Property("Offset"));
  const double gain = s.ModuleGain();
  const double range = s.RangeFactor();
  const double cardOffset = s.CardOffset();
  // Tested before the two divisions below; without it a gain of 0 would put infinities or NaN into
  // the scaling.
  if (gain == 0) throw Error(err::kDivisionByZero, "Division by zero: the channel set-up has module gain 0");
  out.scaleFactor = scale * range / gain;
  // With scale 2, offset 3, range 0.5, gain 4, zero offset 1 and card offset 0.1, the factor is 2
  // * 0.5 / 4 = 0.25 and the offset is -2 - 3 - 0.25 = -5.25.
  out.scaleOffset = -(scale * s.ZeroOffset()) - offset * range * scale - 10 * cardOffset * range * scale / gain;
  out.moduleGain = gain;
  out.moduleType = s.ModuleType();
  out.cardOffset = cardOffset;
  return out;
}

int32_t AcquisitionChannelCount() {
  const double n = MotorGeometry().AQChannelCount.NumberOr(0);
  // Gives a usable loop limit from whatever the record holds: text without a number and negative
  // values become 0, and fractions are cut off.
  return std::isfinite(n) ? static_cast<int32_t>(std::clamp(n, 0.0, 32767.0)) : 0;
}

bool IsUsedSlowChannel(acquilon::Channel& c) { return c.ModuleTypeName() == "SLM" && c.Used(); }

}  // namespace

void SendData(const std::string& name, float value) {
  acquilon::Application* app = frmAcquilon().Application();
  if (app == nullptr) return;
  // The time is taken before the channel is looked up, so a slow lookup does not shift the stamp.
  // A missing channel or a refused value is dropped without a message.
  const double stamp = app->ClockNow();
  acquilon::Channel* channel = Probe(*app, name);
  if (channel == nullptr) return;
  try {
    channel->AddValue(value, stamp);
  } catch (const std::exception&) {
  }
}

void DelAllChannels() {
  acquilon::Application* app = frmAcquilon().Application();
  if (app == nullptr) return;
  acquilon::MathChannelGroup& math = app->Channels().MathChannels();
  // With nothing to remove, a running measurement is left alone.
  if (math.Count() < 1) return;
  if (app->RunState() > 1) app->StopMeasurement();
  app->Stop();
  math.RemoveAll();
}

void AddChannel(const std::string& name) {
  acquilon::Application* app = frmAcquilon().Application();
  if (app == nullptr) return;
  StopMeasurementForSetup(*app);
  if (!(app->SetupFlag() <= -1 && app->RunState() == 1)) app->Setup();
  // A name that already exists is kept as it is, so repeated calls add no duplicates.
  if (Probe(*app, name) != nullptr) return;
  try {
    acquilon::Channel& added = app->Channels().MathChannels().Add(kMathChannelKind, true, kMathChannelSize);
    added.SetName(name);
    added.SetUsed(true);
  } catch (const std::exception&) {
    // Inside the probe's scope the software's failures are not reported.
  }
}

void AQMeasure() {
  OverflowToldThisRun() = false;
  if (acquilon::Application* app = frmAcquilon().Application()) app->Measure(0);
}

// Entry i - 1 of the result belongs to channel i of the tables, which count from 1. Channels that
// are missing or cannot be read stay at 0, so a 0 does not prove a measured zero.
std::array<float, kRecordedAcquisitionChannels> GetData() {
  std::array<float, kRecordedAcquisitionChannels> result{};
  acquilon::Application* app = frmAcquilon().Application();
  if (app == nullptr) return result;
  AcquisitionChannelsRecord& ac = AcquisitionChannels();
  const int32_t count = AcquisitionChannelCount();
  if (count > kRecordedAcquisitionChannels && !OverflowToldThisRun()) {
    OverflowToldThisRun() = true;
    AcquisitionMessage(GetText(64251, count), true);
  }
  for (int32_t i = 1; i <= count; ++i) {
    if (!ac.ChannelName.Has(i)) continue;
    std::string text;
    acquilon::Channel* channel = Probe(*app, ac.ChannelName[i], &text);
    if (channel == nullptr) continue;
    if (ac.ChannelInfo.Has(i)) ac.ChannelInfo[i] = text;
    // Placed after the text update: channels beyond the recorded number still get a fresh
    // ChannelInfo but no value, which would fall outside the array.
    if (i > kRecordedAcquisitionChannels) continue;
    const int16_t type = ac.ChannelType.Has(i) ? ac.ChannelType[i] : int16_t{0};
    try {
      result[static_cast<size_t>(i - 1)] = NewestValue(*channel, type);
    } catch (const std::exception&) {
      // A failing read leaves the entry at 0.
    }
  }
  return result;
}

void AQGetAvailChannelList(std::vector<GridValueItem>& items) {
  // Cleared before the link is tested, so an inactive link gives an empty list and not the
  // previous one.
  items.clear();
  acquilon::Application* app = frmAcquilon().Application();
  if (app == nullptr) return;
  StopMeasurementForSetup(*app);
  acquilon::ChannelCollection& all = app->Channels().AllChannels();
  const int32_t n = all.Count();
  for (int32_t i = 0; i < n; ++i) {
    const std::string name = all.Item(i).Name();
    items.push_back({name, name});
  }
}

bool AQGetChannel(int32_t index, ChannelSetupValues& out) {
  acquilon::Application* app = frmAcquilon().Application();
  if (app == nullptr) return false;
  // False means only that the link is inactive; a module gain of 0 throws instead. In both cases
  // out keeps its old content.
  out = ReadSetup(app->Channels().SetupGroup().Item(index));
  return true;
}

bool AQSetChannelSetupScreen(int32_t index, const std::string& name, const std::string& unit, int32_t colour,
                             ChannelSetupValues& out) {
  acquilon::Application* app = frmAcquilon().Application();
  if (app == nullptr) return false;
  acquilon::ChannelSetup& s = app->Channels().SetupGroup().Item(index);
  s.SetProperty("Name", name);
  s.SetProperty("Unit_", unit);
  s.SetProperty("MainDisplayColor", static_cast<double>(colour));
  app->Setup();
  app->OpenChannelSetup(index);
  // Read back from the software after the screen call, so out holds what the software has and not
  // simply the arguments.
  out = ReadSetup(s);
  return true;
}

// Runs over the channels twice: the first pass counts the used slow ones to size the tables, the
// second fills entries 1 to count and switches every other channel off. With two such channels,
// entries 1 and 2 are filled and entry 0 is not used.
void AddSLMChannelsInConfigMode() {
  acquilon::Application* app = frmAcquilon().Application();
  if (app == nullptr) return;
  StopMeasurementForSetup(*app);
  acquilon::ChannelCollection& all = app->Channels().AllChannels();
  int32_t count = 0;
  for (int32_t i = 0; i < all.Count(); ++i) count += IsUsedSlowChannel(all.Item(i)) ? 1 : 0;
  AcquisitionChannelsRecord& ac = AcquisitionChannels();
  MotorGeometry().AQChannelCount = Variant(static_cast<int16_t>(std::min(count, 32767)));
  ac.ChannelName.ReDim(0, count);
  ac.ChannelInfo.ReDim(0, count);
  ac.ChannelType.ReDim(0, count);
  int32_t k = 1;
  for (int32_t i = 0; i < all.Count(); ++i) {
    acquilon::Channel& c = all.Item(i);
    // The test on k keeps the writes inside the tables should more channels qualify now than in
    // the counting pass.
    if (IsUsedSlowChannel(c) && k <= count) {
      ac.ChannelName[k] = c.Name();
      ac.ChannelInfo[k] = c.ChannelText();
      // Type 0 makes GetData take the newest single sample rather than a reduced value.
      ac.ChannelType[k] = 0;
      ++k;
    } else {
      c.SetUsed(false);
    }
  }
}

bool AQCheckSLMChannelsActive() {
  acquilon::Application* app = frmAcquilon().Application();
  if (app == nullptr) return false;
  // Even this query ends a running measurement, so it must not be called during a recording.
  StopMeasurementForSetup(*app);
  acquilon::ChannelCollection& all = app->Channels().AllChannels();
  for (int32_t i = 0; i < all.Count(); ++i) {
    if (IsUsedSlowChannel(all.Item(i))) return true;
  }
  return false;
}

void ReadChannelScaling() {
  MotorDataRecord& md = MotorData();
  const bool linkActive = frmAcquilon().AQLinkActive();
  // Cylinders come first and additional channels follow: 4 cylinders and 2 additional channels
  // give rows 0 to 5.
  const int32_t rows = static_cast<int32_t>(md.CylinderCount) + static_cast<int32_t>(md.AdditionalChannels);
  for (int32_t r = 0; r < rows; ++r) {
    const double input = md.InputChannel.Has(r) ? md.InputChannel[r].NumberOr(0) : 0;
    const auto n = static_cast<int32_t>(std::isfinite(input) ? std::clamp(input, -2147483648.0, 2147483647.0) : 0);
    // A fresh value for each row, so nothing carries over from the row before. With the link
    // active, a gain of 0 throws out of the loop and leaves the earlier rows already updated.
    ChannelSetupValues v;
    if (linkActive) {
      AQGetChannel(n, v);
    } else {
      v = TolvSetupScreen().ReadChannel(n);
    }
    // Each column is tested on its own, since the tables need not all have this row.
    if (md.ScaleFactor.Has(r)) md.ScaleFactor[r] = static_cast<float>(v.scaleFactor);
    if (md.ScaleOffset.Has(r)) md.ScaleOffset[r] = static_cast<float>(v.scaleOffset);
    if (md.ModuleGain.Has(r)) md.ModuleGain[r] = static_cast<float>(v.moduleGain);
    if (md.CardOffset.Has(r)) md.CardOffset[r] = static_cast<float>(v.cardOffset);
    if (md.ModuleType.Has(r)) md.ModuleType[r] = static_cast<int16_t>(std::clamp(v.moduleType, -32768, 32767));
  }
}

}  // namespace ignova
