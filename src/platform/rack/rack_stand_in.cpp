/*
 * Simulates a module rack in memory. Each screen operation first logs its identifier with the
 * shared control, then asks it for an arranged failure, and only then changes the screen's own
 * state, so a call failed this way is on record but leaves the rack as it was. FillRack builds
 * modules and channels from the control's port modules, while SaveSetup and LoadSetup carry them
 * through a profile text. The shared control also supplies the scan pacing and the channel window
 * hook.
 */
#include "platform/rack/rack_stand_in.h"

#include "shell/errors.h"
#include "shell/profile.h"
#include "shell/utilities.h"

#include <algorithm>
#include <filesystem>

namespace ignova::rack {
namespace {

constexpr int32_t kCallFailed = -2147467259;  // the control's "unspecified failure"
constexpr const char* kHeader = "TolvRack";
// These limits bound the counts read from a set-up file before vectors are sized by them.
constexpr int32_t kMaxModules = 64;
constexpr int32_t kMaxChannels = 1024;

std::string Number(double v) { return FormatWithPoint(v, std::string_view("0.##########")); }

// The settings a freshly found channel gets: a piezo input whose amplifier range follows the module's
// gain, so that the scale is in bar per volt at the card.
ChannelSettings FreshChannel(const RackModule& module, int32_t number) {
  ChannelSettings c;
  c.name = "Ch" + std::to_string(number);
  c.unit = "bar";
  c.colour = 0x0000FF;
  c.moduleGain = module.gain;
  // A gain of 10 gives a factor of 2, a gain of 5 gives 4. The floor of 0.001 keeps a zero gain
  // from dividing by zero.
  c.scaleFactor = 20.0 / std::max(module.gain, 0.001);
  c.scaleOffset = 0;
  c.moduleType = module.moduleType;
  // Gives neighbouring channels different offsets: channels 1, 2 and 3 get 0.001, 0.002 and 0.003,
  // channel 4 gets 0, and the pattern repeats.
  c.cardOffset = 0.001 * (number % 4);
  return c;
}

}  // namespace

// --- control ---

RackStandInControl& RackStandIn() {
  // Allocated once and not deleted, so the reference stays valid even while other static objects
  // are destroyed at exit.
  static RackStandInControl* control = [] {
    auto* c = new RackStandInControl;
    c->Reset();
    return c;
  }();
  return *control;
}

// Restores the shared control only; the modules and channels of existing screens stay. The two
// default modules give a scan eight channels, the first four with factor 2 and the last four with
// factor 4.
void RackStandInControl::Reset() {
  portModules = {RackModule{"AMP4", 4, 10, 1}, RackModule{"AMP4", 4, 5, 1}};
  calls.clear();
  scanSteps = 5;
  scanStep = [] { WaitMs(100); };
  showChannelWindow = nullptr;
  scanning = false;
  failures_.clear();
}

// Arming an identifier again replaces its remaining count instead of adding to it.
void RackStandInControl::FailNext(int32_t id, int times) { failures_[id] = times; }

std::vector<int32_t> RackStandInControl::Ids() const {
  std::vector<int32_t> ids;
  ids.reserve(calls.size());
  for (const RackCall& c : calls) ids.push_back(c.id);
  return ids;
}

int RackStandInControl::CountCalls(int32_t id) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [id](const RackCall& c) { return c.id == id; }));
}

void RackStandInControl::Log(int32_t id, const std::string& text, double number) { calls.push_back({id, text, number}); }

void RackStandInControl::CheckFailure(int32_t id) {
  const auto it = failures_.find(id);
  if (it == failures_.end()) return;
  // The count drops before the throw, so an operation armed for 2 fails twice and its third call
  // goes through.
  if (--it->second <= 0) failures_.erase(it);
  throw Error(kCallFailed, "Tolv rack control: operation " + std::to_string(id) + " failed");
}

// --- set-up file ---

std::string RackSetupText(const std::vector<RackModule>& modules, const std::vector<RackChannel>& channels) {
  // Both counts go into the header because the reader sizes its vectors from them. Sections are
  // numbered from 1, so index 0 is written as "Module1" or "Channel1", and ParseRackSetup has to
  // build the same names.
  ProfileDocument doc;
  doc.Set(kHeader, "Modules", std::to_string(modules.size()));
  doc.Set(kHeader, "Channels", std::to_string(channels.size()));
  for (size_t i = 0; i < modules.size(); ++i) {
    const std::string section = "Module" + std::to_string(i + 1);
    doc.Set(section, "Type", modules[i].type);
    doc.Set(section, "Channels", std::to_string(modules[i].channels));
    doc.Set(section, "Gain", Number(modules[i].gain));
    doc.Set(section, "ModuleType", std::to_string(modules[i].moduleType));
  }
  for (size_t i = 0; i < channels.size(); ++i) {
    const std::string section = "Channel" + std::to_string(i + 1);
    const ChannelSettings& c = channels[i].settings;
    doc.Set(section, "Slot", std::to_string(channels[i].slot));
    doc.Set(section, "Name", c.name);
    doc.Set(section, "Unit", c.unit);
    doc.Set(section, "Colour", std::to_string(c.colour));
    doc.Set(section, "ScaleFactor", Number(c.scaleFactor));
    doc.Set(section, "ScaleOffset", Number(c.scaleOffset));
    doc.Set(section, "ModuleGain", Number(c.moduleGain));
    doc.Set(section, "ModuleType", std::to_string(c.moduleType));
    doc.Set(section, "CardOffset", Number(c.cardOffset));
  }
  return doc.Bytes();
}

bool ParseRackSetup(std::string_view text, std::vector<RackModule>& modules, std::vector<RackChannel>& channels) {
  const ProfileDocument doc = ProfileDocument::FromBytes(text);
  // Yields -1 for a missing key or a count outside 0 to the limit: 64 modules pass, 65 do not.
  // Zero is valid and means an empty rack. The range is checked on the double, before the cast
  // could overflow.
  const auto count = [&](const char* key, int32_t limit) -> int32_t {
    const auto v = doc.Get(kHeader, key);
    if (!v) return -1;
    const double n = LeadingValue(*v);
    return n < 0 || n > limit ? -1 : static_cast<int32_t>(n);
  };
  const int32_t moduleCount = count("Modules", kMaxModules);
  const int32_t channelCount = count("Channels", kMaxChannels);
  if (moduleCount < 0 || channelCount < 0) return false;
  const auto text_ = [&](const std::string& s, const char* k) { return doc.Get(s, k).value_or(""); };
  // A missing field does not reject the set-up but takes its default, 1 for gains and scale
  // factors and 0 for the other numbers.
  const auto number = [&](const std::string& s, const char* k, double def) {
    const auto v = doc.Get(s, k);
    return v ? LeadingValue(*v) : def;
  };
  std::vector<RackModule> m(static_cast<size_t>(moduleCount));
  for (size_t i = 0; i < m.size(); ++i) {
    const std::string section = "Module" + std::to_string(i + 1);
    m[i].type = text_(section, "Type");
    m[i].channels = static_cast<int32_t>(number(section, "Channels", 0));
    m[i].gain = number(section, "Gain", 1);
    m[i].moduleType = static_cast<int32_t>(number(section, "ModuleType", 0));
  }
  std::vector<RackChannel> c(static_cast<size_t>(channelCount));
  for (size_t i = 0; i < c.size(); ++i) {
    const std::string section = "Channel" + std::to_string(i + 1);
    c[i].slot = static_cast<int32_t>(number(section, "Slot", 0));
    ChannelSettings& s = c[i].settings;
    s.name = text_(section, "Name");
    s.unit = text_(section, "Unit");
    s.colour = static_cast<int32_t>(number(section, "Colour", 0));
    s.scaleFactor = number(section, "ScaleFactor", 1);
    s.scaleOffset = number(section, "ScaleOffset", 0);
    s.moduleGain = number(section, "ModuleGain", 1);
    s.moduleType = static_cast<int32_t>(number(section, "ModuleType", 0));
    s.cardOffset = number(section, "CardOffset", 0);
  }
  // The outputs are replaced only here, so a rejected text leaves the caller's vectors untouched.
  modules = std::move(m);
  channels = std::move(c);
  return true;
}

// --- the control ---

void StandInSetupScreen::WriteChannel(int32_t channel, const ChannelSettings& settings) {
  control_.Log(15, settings.name, channel);
  control_.CheckFailure(15);
  // A channel outside the rack is ignored without an error, yet the window hook below is still
  // called for it.
  if (channel >= 0 && channel < static_cast<int32_t>(channels.size())) {
    channels[static_cast<size_t>(channel)].settings = settings;
  }
  if (control_.showChannelWindow) control_.showChannelWindow(channel, settings);
}

void StandInSetupScreen::SetSwitch(int32_t id, bool on) {
  // The log holds numbers, so on is recorded as -1 and off as 0.
  control_.Log(id, {}, on ? -1 : 0);
  control_.CheckFailure(id);
  switches[id] = on;
}

void StandInSetupScreen::SaveSetup() {
  control_.Log(17, setupFile);
  control_.CheckFailure(17);
  std::string error;
  ProfileDocument doc = ProfileDocument::FromBytes(RackSetupText(modules, channels));
  if (setupFile.empty() || !doc.Save(setupFile, &error)) {
    throw Error(err::kPathFileAccess, "Tolv rack control: the set-up could not be saved to " + setupFile + ": " + error);
  }
}

void StandInSetupScreen::LoadSetup() {
  control_.Log(18, setupFile);
  control_.CheckFailure(18);
  std::error_code ec;
  if (setupFile.empty() || !std::filesystem::is_regular_file(setupFile, ec)) {
    throw Error(err::kFileNotFound, "Tolv rack control: set-up file not found: " + setupFile);
  }
  ProfileDocument doc;
  // Loading into locals keeps the current rack when the file is unreadable or is no rack set-up.
  std::vector<RackModule> m;
  std::vector<RackChannel> c;
  if (!doc.Load(setupFile) || !ParseRackSetup(doc.Bytes(), m, c)) {
    throw Error(err::kBadFileFormat, "Tolv rack control: not a rack set-up: " + setupFile);
  }
  modules = std::move(m);
  channels = std::move(c);
  // The loaded set-up counts as not applied until ApplySetup is called again.
  applied = false;
}

void StandInSetupScreen::SetSetupFile(const std::string& file) {
  control_.Log(19, file);
  control_.CheckFailure(19);
  setupFile = file;
  // The control keeps its rack in this file from now on: a new file starts with the current rack.
  std::error_code ec;
  // An existing file is neither overwritten nor read here; that takes SaveSetup or LoadSetup.
  if (!file.empty() && !std::filesystem::exists(file, ec)) {
    (void)ProfileDocument::FromBytes(RackSetupText(modules, channels)).Save(file);
  }
}

void StandInSetupScreen::SetSamplingParameter(int32_t value) {
  control_.Log(20, {}, value);
  control_.CheckFailure(20);
  samplingParameter = value;
}

void StandInSetupScreen::SetPortSettings(const std::string& settings) {
  control_.Log(21, settings);
  control_.CheckFailure(21);
  portSettings = settings;
}

void StandInSetupScreen::SetCardCode(int32_t code) {
  control_.Log(22, {}, code);
  control_.CheckFailure(22);
  cardCode = code;
}

void StandInSetupScreen::ApplySetup() {
  control_.Log(23);
  control_.CheckFailure(23);
  applied = true;
  progress_ = 0.0F;
  // Successive Progress calls now return 0, 0.25, 0.5, 0.75 and 1, and then stay at 1.
  progressStep_ = 0.25F;
}

void StandInSetupScreen::StopActivity() {
  control_.Log(24);
  control_.CheckFailure(24);
}

void StandInSetupScreen::FillRack() {
  control_.Log(25, portSettings);
  control_.CheckFailure(25);
  control_.scanning = true;
  const int32_t steps = std::max(control_.scanSteps, 1);
  for (int32_t i = 0; i < steps; ++i) {
    // With five steps the scan shows 0, 0.2, 0.4, 0.6 and 0.8, and 1 only once the rack is filled.
    // The zero increment keeps Progress calls made during a step from moving the value.
    progress_ = static_cast<float>(i) / static_cast<float>(steps);
    progressStep_ = 0.0F;
    if (control_.scanStep) control_.scanStep();
  }
  // Without a port there is nothing to find.
  const bool noPort = portSettings.empty() || portSettings.rfind("NONE", 0) == 0 || portSettings.rfind("None", 0) == 0;
  // The scan replaces the whole rack, so channel settings written earlier are lost.
  modules = noPort ? std::vector<RackModule>{} : control_.portModules;
  channels.clear();
  for (size_t slot = 0; slot < modules.size(); ++slot) {
    for (int32_t k = 0; k < modules[slot].channels; ++k) {
      // Numbers run on across modules: with two modules of four channels, index 4 becomes "Ch5" in
      // slot 2.
      const auto number = static_cast<int32_t>(channels.size()) + 1;
      channels.push_back({static_cast<int32_t>(slot + 1), FreshChannel(modules[slot], number)});
    }
  }
  progress_ = 1.0F;
  control_.scanning = false;
}

void StandInSetupScreen::SetChannelCount(int32_t count) {
  control_.Log(26, {}, count);
  control_.CheckFailure(26);
  // Only the number is kept; the channels of the rack are not resized.
  channelCount = count;
}

void StandInSetupScreen::ClearRack() {
  control_.Log(27);
  control_.CheckFailure(27);
  // Until the rack is filled again, ReadChannel answers with default settings.
  modules.clear();
  channels.clear();
}

std::string StandInSetupScreen::Description() {
  control_.Log(33);
  control_.CheckFailure(33);
  // Keeps the part before the colon, so "COM3:9600,8,N,1" gives "COM3"; without a colon the whole
  // text is the port.
  const std::string port = portSettings.substr(0, portSettings.find(':'));
  return "Tolv rack " + std::to_string(modules.size()) + " modules, " + std::to_string(channels.size()) +
         " channels, port " + (port.empty() ? std::string("NONE") : port);
}

float StandInSetupScreen::Progress() {
  control_.Log(36);
  control_.CheckFailure(36);
  // Returns the value from before the advance, so the first call after ApplySetup reports 0.
  const float p = progress_;
  progress_ = std::min(1.0F, progress_ + progressStep_);
  return p;
}

ChannelSettings StandInSetupScreen::ReadChannel(int32_t channel) {
  control_.Log(37, {}, channel);
  control_.CheckFailure(37);
  if (channel >= 0 && channel < static_cast<int32_t>(channels.size())) {
    return channels[static_cast<size_t>(channel)].settings;
  }
  return ChannelSettings{};  // an input without a module: unscaled
}

void StandInSetupScreen::SetBusy(bool on) {
  control_.Log(40, {}, on ? -1 : 0);
  control_.CheckFailure(40);
  busy = on;
}

}  // namespace ignova::rack
