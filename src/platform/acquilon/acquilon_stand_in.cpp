/*
 * Simulates the acquisition software in memory. One shared control holds the channels, set-ups,
 * math channels, module, call list and planned failures; the channel and set-up objects are thin
 * views that look up their record there at each call. The application's state-changing calls,
 * apart from connecting the event sink, log themselves, then check for a planned failure and only
 * then act, so a call failed on purpose is listed but changes nothing. Start, Setup and LoadSetup
 * may also add inputs named by the hardware file in the program path, which must be set before
 * them.
 */
#include "platform/acquilon/acquilon_stand_in.h"

#include "shell/errors.h"
#include "shell/profile.h"
#include "shell/settings.h"
#include "shell/utilities.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

namespace ignova::acquilon {
namespace {

constexpr int32_t kCallFailed = -2147467259;  // the server's "unspecified failure"

// Days since 30 December 1899, the time stamps the software's clock gives.
double OleNow() {
  using namespace std::chrono;
  const double secondsSinceUnix = duration<double>(system_clock::now().time_since_epoch()).count();
  // 25569 days lie between 30 December 1899 and 1 January 1970, and a day has 86400 seconds. Noon
  // on 2 January 1970 gives 25569 + 1.5 = 25570.5, counted in UTC.
  return 25569.0 + secondsSinceUnix / 86400.0;
}

// A channel object refers to its record by list and position, so that it stays safe when the list
// grows; a record that no longer exists fails the call.
class ChannelObject : public Channel {
 public:
  ChannelObject(AcquilonStandInControl& control, std::vector<StandInChannel>& list, size_t index)
      : control_(control), list_(list), index_(index) {}

  ReducedValueRecord ReducedValue(int32_t index) override {
    if (Drifting()) {
      // A drifting channel has just its present value, so 0 is the one valid index.
      if (index != 0) throw Error(err::kSubscriptOutOfRange, "Acquilon: reduced value index out of range");
      const float v = DriftValue();
      // The braces follow the record's order Min, Max, Average, Rms: a value of 20 gives 19.95,
      // 20.05, 20 and slightly more than 20.
      return {v - 0.05F, v + 0.05F, v, std::sqrt(v * v + 0.0008F)};
    }
    const auto& reduced = Data().reduced;
    // The sign is tested before the cast to size_t, which would turn a negative index into a huge
    // one.
    if (index < 0 || index >= static_cast<int32_t>(reduced.size()))
      throw Error(err::kSubscriptOutOfRange, "Acquilon: reduced value index out of range");
    return reduced[static_cast<size_t>(index)];
  }
  float Sample(int32_t index) override {
    if (Drifting()) {
      if (index != 0) throw Error(err::kSubscriptOutOfRange, "Acquilon: sample index out of range");
      return DriftValue();
    }
    const auto& samples = Data().samples;
    if (samples.empty()) return 0.0F;  // an empty channel reads as 0
    if (index < 0 || index >= static_cast<int32_t>(samples.size()))
      throw Error(err::kSubscriptOutOfRange, "Acquilon: sample index out of range");
    return samples[static_cast<size_t>(index)];
  }
  // Reports one sample although the list is empty, so a caller that loops up to the count reads
  // the drifting value.
  int32_t SampleCount() override { return Drifting() ? 1 : static_cast<int32_t>(Data().samples.size()); }
  int32_t ReducedCount() override { return Drifting() ? 1 : static_cast<int32_t>(Data().reduced.size()); }
  std::string Name() override { return Data().name; }
  void SetName(const std::string& name) override {
    control_.Log("put Channel.Name", name);
    Data().name = name;
  }
  bool Used() override { return Data().used; }
  void SetUsed(bool used) override {
    control_.Log("put Channel.Used", Data().name, used ? -1 : 0);
    Data().used = used;
  }
  // Each value becomes one sample and one reduced record in which all four figures equal it; the
  // time stamp is not kept. The first value added to a slow channel also ends its drifting, since
  // its lists are no longer empty.
  void AddValue(float value, double /*timeStamp*/) override {
    Data().samples.push_back(value);
    Data().reduced.push_back({value, value, value, value});
  }
  std::string ModuleTypeName() override { return Data().moduleType; }
  std::string ChannelText() override { return Data().channelText; }

 private:
  // The record is looked up afresh at each call, because a reference kept across calls would
  // dangle once the vector grows. After RemoveAll a math channel object fails here until Add fills
  // its position again.
  StandInChannel& Data() {
    if (index_ >= list_.size()) throw Error(err::kSubscriptOutOfRange, "Acquilon: the channel no longer exists");
    return list_[index_];
  }
  // A used slow channel that was given no samples reads the slow modules' drifting value.
  bool Drifting() {
    const StandInChannel& c = Data();
    return c.moduleType == "SLM" && c.used && c.samples.empty() && c.reduced.empty();
  }
  float DriftValue() {
    // A clock set in the control makes the values repeatable. Otherwise the steady clock is used,
    // which does not jump when the system time is adjusted.
    return SlowChannelValue(index_, control_.slowClock ? control_.slowClock() : MonotonicSeconds());
  }
  static double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }

  AcquilonStandInControl& control_;
  std::vector<StandInChannel>& list_;
  size_t index_;
};

// One channel object per list position, kept for the life of the application object.
class ChannelObjects {
 public:
  explicit ChannelObjects(AcquilonStandInControl& control) : control_(control) {}
  Channel& At(std::vector<StandInChannel>& list, size_t index) {
    // The list's address belongs to the key because the same index occurs in the channels and in
    // the math channels. The objects sit behind unique_ptr, so a Channel reference handed out
    // stays valid while the map grows, and the same position gives the same object again.
    auto& slot = objects_[{&list, index}];
    if (!slot) slot = std::make_unique<ChannelObject>(control_, list, index);
    return *slot;
  }

 private:
  AcquilonStandInControl& control_;
  std::map<std::pair<const void*, size_t>, std::unique_ptr<ChannelObject>> objects_;
};

class SetupObject : public ChannelSetup {
 public:
  SetupObject(AcquilonStandInControl& control, size_t index) : control_(control), index_(index) {}
  double ModuleGain() override { return Data().moduleGain; }
  double CardOffset() override { return Data().cardOffset; }
  double RangeFactor() override { return Data().rangeFactor; }
  double ZeroOffset() override { return Data().zeroOffset; }
  int32_t ModuleType() override { return Data().moduleType; }

  // Name and Unit_ come back as text, the other properties as double, so a caller must read the
  // matching alternative.
  PropertyValue Property(const std::string& name) override {
    if (name == "Name") return Data().name;
    if (name == "Unit_") return Data().unit;
    if (name == "MainDisplayColor") return Data().mainDisplayColor;
    if (name == "Scale") return Data().scale;
    if (name == "Offset") return Data().offset;
    throw Error(438, "Acquilon: the channel set-up has no property \"" + name + "\"");
  }

  void SetProperty(const std::string& name, const PropertyValue& value) override {
    // Only a text value shows up in the call list; a number is logged with an empty text. The
    // entry is made before the name is checked, so an unknown property is listed too.
    control_.Log("put ChannelSetup." + name, std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : "");
    // Both helpers accept either alternative and convert where needed. They run only in the branch
    // whose name matches, so a text meant for Name is not parsed as a number.
    const auto number = [&] {
      if (const auto* d = std::get_if<double>(&value)) return *d;
      return ParseNumber(std::string_view(std::get<std::string>(value)));
    };
    const auto text = [&] {
      if (const auto* s = std::get_if<std::string>(&value)) return *s;
      std::string pattern = "0.######";
      return FormatWithPoint(std::get<double>(value), pattern);
    };
    if (name == "Name") Data().name = text();
    else if (name == "Unit_") Data().unit = text();
    else if (name == "MainDisplayColor") Data().mainDisplayColor = number();
    else if (name == "Scale") Data().scale = number();
    else if (name == "Offset") Data().offset = number();
    else throw Error(438, "Acquilon: the channel set-up has no property \"" + name + "\"");
  }

 private:
  // Goes by position like the channel objects: after a set-up file is loaded, an object handed out
  // earlier shows the new record at its index, or fails if there are now fewer.
  StandInChannelSetup& Data() {
    if (index_ >= control_.setups.size()) throw Error(err::kSubscriptOutOfRange, "Acquilon: the channel set-up no longer exists");
    return control_.setups[index_];
  }

  AcquilonStandInControl& control_;
  size_t index_;
};

class ChannelsOf : public ChannelCollection {
 public:
  ChannelsOf(ChannelObjects& objects, std::vector<StandInChannel>& list) : objects_(objects), list_(list) {}
  int32_t Count() override { return static_cast<int32_t>(list_.size()); }
  Channel& Item(int32_t index) override {
    if (index < 0 || index >= Count()) throw Error(err::kSubscriptOutOfRange, "Acquilon: channel index out of range");
    return objects_.At(list_, static_cast<size_t>(index));
  }

 private:
  ChannelObjects& objects_;
  std::vector<StandInChannel>& list_;
};

// Reads through an inner ChannelsOf over the math channel list and adds only what changes that
// list.
class MathGroupOf : public MathChannelGroup {
 public:
  MathGroupOf(AcquilonStandInControl& control, ChannelObjects& objects)
      : inner_(objects, control.mathChannels), control_(control) {}
  int32_t Count() override { return inner_.Count(); }
  Channel& Item(int32_t index) override { return inner_.Item(index); }
  Channel& Add(int32_t kind, bool used, int32_t size) override {
    control_.Log("MathChannels.Add", {}, kind);
    control_.CheckFailure("MathChannels.Add");
    StandInChannel c;
    // The number comes from the size before the new record is added, so the first channel is
    // Math1, and counting starts there again after RemoveAll.
    c.name = "Math" + std::to_string(control_.mathChannels.size() + 1);
    c.used = used;
    c.moduleType = "MATH";
    c.channelText = "math channel";
    // The size only reserves memory; the channel starts without samples. The limits keep a
    // negative size from becoming a huge one in the cast: -5 reserves nothing and 250000 reserves
    // 100000.
    c.samples.reserve(static_cast<size_t>(std::max(0, std::min(size, 100000))));
    control_.mathChannels.push_back(std::move(c));
    return inner_.Item(Count() - 1);
  }
  void RemoveAll() override {
    control_.Log("MathChannels.RemoveAll");
    control_.CheckFailure("MathChannels.RemoveAll");
    // Channel objects already handed out are not deleted, but their calls fail while their
    // position is empty.
    control_.mathChannels.clear();
  }

 private:
  ChannelsOf inner_;
  AcquilonStandInControl& control_;
};

class SetupsOf : public SetupCollection {
 public:
  explicit SetupsOf(AcquilonStandInControl& control) : control_(control) {}
  int32_t Count() override { return static_cast<int32_t>(control_.setups.size()); }
  ChannelSetup& Item(int32_t index) override {
    if (index < 0 || index >= Count()) throw Error(err::kSubscriptOutOfRange, "Acquilon: set-up index out of range");
    auto& slot = objects_[static_cast<size_t>(index)];
    // Created on first use and then kept, so that references to a set-up object stay valid as long
    // as the collection exists.
    if (!slot) slot = std::make_unique<SetupObject>(control_, static_cast<size_t>(index));
    return *slot;
  }

 private:
  AcquilonStandInControl& control_;
  std::map<size_t, std::unique_ptr<SetupObject>> objects_;
};

// Ties the collections to one shared cache of channel objects, so a channel reached by name and by
// index is the same object. math_ and all_ hold references to objects_, which is therefore
// declared before them and destroyed after them.
class ChannelListOf : public ChannelList {
 public:
  explicit ChannelListOf(AcquilonStandInControl& control)
      : control_(control), objects_(control), setups_(control), math_(control, objects_), all_(objects_, control.channels) {}
  SetupCollection& SetupGroup() override { return setups_; }
  MathChannelGroup& MathChannels() override { return math_; }
  ChannelCollection& AllChannels() override { return all_; }
  Channel* Item(const std::string& name) override {
    // The channels are searched before the math channels, and the first match wins when a name
    // occurs twice.
    for (auto* list : {&control_.channels, &control_.mathChannels}) {
      for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].name == name) return &objects_.At(*list, i);
      }
    }
    return nullptr;
  }

 private:
  AcquilonStandInControl& control_;
  ChannelObjects objects_;
  SetupsOf setups_;
  MathGroupOf math_;
  ChannelsOf all_;
};

std::string Flag(bool b) { return b ? "1" : "0"; }

std::string Number(double v) {
  std::string pattern = "0.##########";
  return FormatWithPoint(v, pattern);
}

}  // namespace

// --- control ---

float SlowChannelValue(size_t index, double seconds) {
  // Level and period vary with the index so that the channels can be told apart. Index 9 gives
  // level 20 + 10 * 1 = 30 and period 50 + 7 * 4 = 78 seconds, so it swings between 27.5 and 32.5;
  // adding the index to the angle shifts the phase as well.
  const double level = 20.0 + 10.0 * static_cast<double>(index % 8);
  const double period = 50.0 + 7.0 * static_cast<double>(index % 5);
  return static_cast<float>(level + 2.5 * std::sin(2.0 * 3.14159265358979 * seconds / period + static_cast<double>(index)));
}

AcquilonStandInControl& AcquilonStandIn() {
  // Never destroyed: application objects still held by other one-instance objects at process exit
  // report their release to it.
  static AcquilonStandInControl* control = [] {
    auto* c = new AcquilonStandInControl;
    c->Reset();
    return c;
  }();
  return *control;
}

void AcquilonStandInControl::Reset() {
  version = "6.5.2";
  module = SimulatedTachyx{};
  // The lists must be empty before they are filled again, because OfferFastInputs adds only what
  // is missing compared with the set-ups present.
  channels.clear();
  setups.clear();
  mathChannels.clear();
  for (int i = 1; i <= 4; ++i) {
    // The first two slow channels start as used and the other two as unused; only used ones
    // deliver the drifting value.
    channels.push_back({"SLM" + std::to_string(i), i <= 2, "SLM", "slow input " + std::to_string(i), {}, {}});
  }
  OfferFastInputs(kDefaultFastInputs);
  daqType = 0;
  moduleComPort = 0;
  slowClock = nullptr;
  calls.clear();
  failures_.clear();
}

void AcquilonStandInControl::OfferFastInputs(size_t count) {
  // The fast inputs stand before the slow modules' channels, in the order of their set-ups.
  const auto firstSlow = std::find_if(channels.begin(), channels.end(),
                                      [](const StandInChannel& c) { return c.moduleType == "SLM"; });
  // The number of records before the first slow channel, or the whole list when there is none.
  size_t fast = static_cast<size_t>(firstSlow - channels.begin());
  std::vector<StandInChannel> added;
  // Starts after the existing set-ups, so a count at or below their number adds nothing, and
  // inputs are not removed here.
  for (size_t i = setups.size(); i < count; ++i) {
    const std::string name = "AI" + std::to_string(i + 1);
    setups.push_back({name, "bar", 255, 1, 0, 1, 0, 1, 0, 1});
    // A channel is added only where none stands yet at that position. With 2 set-ups, 4 fast
    // channels and a count of 6, set-ups AI3 to AI6 are added but only channels AI5 and AI6.
    if (fast <= i) added.push_back({name, true, "PCM8", "fast input " + std::to_string(i + 1), {}, {}});
  }
  // The insertion moves the slow channels back. Channel objects go by position, so one handed out
  // earlier then shows whichever record stands at its index.
  channels.insert(channels.begin() + static_cast<std::ptrdiff_t>(fast), added.begin(), added.end());
}

// The operation must be spelled exactly as the call passes it to CheckFailure. A new plan replaces
// an earlier one for the same operation, and a count of 0 causes no failure.
void AcquilonStandInControl::FailNext(const std::string& operation, int times, const std::string& description) {
  failures_[operation] = {times, description.empty() ? "Acquilon: " + operation + " failed" : description};
}

void AcquilonStandInControl::CheckFailure(const std::string& operation) {
  const auto it = failures_.find(operation);
  if (it == failures_.end() || it->second.first <= 0) return;
  --it->second.first;
  // The text is copied before the entry is erased, since erasing destroys it. With a count of 2
  // the first two calls throw, the second one also removes the entry, and the third passes.
  const std::string description = it->second.second;
  if (it->second.first == 0) failures_.erase(it);
  throw Error(kCallFailed, description);
}

void AcquilonStandInControl::Log(const std::string& name, const std::string& text, int64_t number) {
  calls.push_back({name, text, number});
}

// The result tells whether a sink could be reached; false means that there is no live application
// object or that it is not connected.
bool AcquilonStandInControl::RaiseException(const std::string& text) {
  if (live_ == nullptr || !live_->Connected()) return false;
  live_->RaiseException(text);
  return true;
}

std::vector<std::string> AcquilonStandInControl::CallNames() const {
  std::vector<std::string> names;
  names.reserve(calls.size());
  for (const auto& c : calls) names.push_back(c.name);
  return names;
}

int AcquilonStandInControl::CountCalls(const std::string& name) const {
  int n = 0;
  for (const auto& c : calls) n += c.name == name ? 1 : 0;
  return n;
}

std::vector<std::string> AcquilonStandInControl::ModuleCommands() const {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    if (c.name != "ModuleCommand") continue;
    std::string text = c.text;
    // Drops one closing carriage return so that commands can be compared without it; the call list
    // itself keeps the text as sent.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    out.push_back(text);
  }
  return out;
}

// --- application object ---

StandInApplication::StandInApplication(AcquilonStandInControl& control)
    : control_(control), channels_(std::make_unique<ChannelListOf>(control)) {
  // The application object created last becomes the one that RaiseException in the control
  // reaches.
  control_.SetLive(this);
}

StandInApplication::~StandInApplication() {
  control_.Log("Release");
  // Cleared only by the object that is still registered, so releasing an older one does not cut
  // off a newer one.
  if (control_.Live() == this) control_.SetLive(nullptr);
}

ChannelList& StandInApplication::Channels() {
  control_.CheckFailure("Channels");
  return *channels_;
}

void StandInApplication::SetWindowVisible(bool visible) {
  control_.Log("put WindowVisible", {}, visible ? -1 : 0);
  control_.CheckFailure("put WindowVisible");
  windowVisible = visible;
}

void StandInApplication::Measure(int32_t mode) {
  control_.Log("Measure", {}, mode);
  control_.CheckFailure("Measure");
  // Any state above 1 counts as measuring. Clearing the flag also ends the set-up state.
  runState = 2;
  setupFlag = 0;
}

void StandInApplication::Stop() {
  control_.Log("Stop");
  control_.CheckFailure("Stop");
  // Lowers the state only from a running measurement, so stopping before Start does not make the
  // software look started.
  if (runState > 1) runState = 1;
  setupFlag = 0;
}

void StandInApplication::Start() {
  control_.Log("Start");
  control_.CheckFailure("Start");
  started = true;
  runState = 1;
  OfferHardwareInputs();
}

void StandInApplication::OfferHardwareInputs() {
  // Without a program path there is no hardware file to read, and the inputs stay as they are.
  if (programPath.empty()) return;
  const double inputs =
      LeadingValue(ReadIni(std::filesystem::path(programPath) / "Setup6.ini", "Hardware", "NoAD_MaxChannels", "0"));
  // The range is checked before the cast. The default "0" for a missing entry falls outside it and
  // so adds nothing.
  if (inputs >= 1 && inputs <= kMostFastInputs) control_.OfferFastInputs(static_cast<size_t>(inputs));
}

void StandInApplication::SetParentWindow(WindowHandle window) {
  control_.Log("put ParentWindow", {}, static_cast<int64_t>(window));
  control_.CheckFailure("put ParentWindow");
  parentWindow = window;
}

bool StandInApplication::FullScreen() {
  control_.CheckFailure("get FullScreen");
  return fullScreen;
}

void StandInApplication::SetFullScreen(bool on) {
  control_.Log("put FullScreen", {}, on ? -1 : 0);
  control_.CheckFailure("put FullScreen");
  fullScreen = on;
}

void StandInApplication::Setup() {
  control_.Log("Setup");
  control_.CheckFailure("Setup");
  runState = 1;
  // -1 together with run state 1 is how a caller recognises that the software is already in
  // set-up.
  setupFlag = -1;
  OfferHardwareInputs();
}

void StandInApplication::SetEmbeddedFlagB(bool on) {
  control_.Log("put EmbeddedFlagB", {}, on ? -1 : 0);
  control_.CheckFailure("put EmbeddedFlagB");
  embeddedFlagB = on;
}

void StandInApplication::SetEmbeddedFlagA(bool on) {
  control_.Log("put EmbeddedFlagA", {}, on ? -1 : 0);
  control_.CheckFailure("put EmbeddedFlagA");
  embeddedFlagA = on;
}

void StandInApplication::SetHardwareMode(bool on) {
  control_.Log("put HardwareMode", {}, on ? -1 : 0);
  control_.CheckFailure("put HardwareMode");
  hardwareMode = on;
}

void StandInApplication::SaveSetup(const std::string& file) {
  control_.Log("SaveSetup", file);
  control_.CheckFailure("SaveSetup");
  ProfileDocument doc;
  doc.Set("Acquilon Setup", "Version", control_.version);
  doc.Set("Acquilon Setup", "DaqType", std::to_string(control_.daqType));
  doc.Set("Acquilon Setup", "ModuleComPort", std::to_string(control_.moduleComPort));
  // The two counts tell LoadSetup how many numbered sections to read, so they must agree with the
  // loops below. Math channels and samples are not saved.
  doc.Set("Acquilon Setup", "Channels", std::to_string(control_.channels.size()));
  doc.Set("Acquilon Setup", "Setups", std::to_string(control_.setups.size()));
  for (size_t i = 0; i < control_.channels.size(); ++i) {
    const StandInChannel& c = control_.channels[i];
    // Sections are numbered from 1, and LoadSetup builds the same names; a change here has to be
    // made there too.
    const std::string section = "Channel" + std::to_string(i + 1);
    doc.Set(section, "Name", c.name);
    doc.Set(section, "Used", Flag(c.used));
    doc.Set(section, "Module", c.moduleType);
    doc.Set(section, "Text", c.channelText);
  }
  for (size_t i = 0; i < control_.setups.size(); ++i) {
    const StandInChannelSetup& s = control_.setups[i];
    const std::string section = "Setup" + std::to_string(i + 1);
    doc.Set(section, "Name", s.name);
    doc.Set(section, "Unit_", s.unit);
    doc.Set(section, "MainDisplayColor", Number(s.mainDisplayColor));
    doc.Set(section, "Scale", Number(s.scale));
    doc.Set(section, "Offset", Number(s.offset));
    doc.Set(section, "ModuleGain", Number(s.moduleGain));
    doc.Set(section, "CardOffset", Number(s.cardOffset));
    doc.Set(section, "RangeFactor", Number(s.rangeFactor));
    doc.Set(section, "ZeroOffset", Number(s.zeroOffset));
    doc.Set(section, "ModuleType", std::to_string(s.moduleType));
  }
  std::string error;
  if (!doc.Save(file, &error)) throw Error(err::kFileIo, "Acquilon: the set-up could not be saved: " + error);
}

void StandInApplication::LoadSetup(const std::string& file) {
  control_.Log("LoadSetup", file);
  control_.CheckFailure("LoadSetup");
  ProfileDocument doc;
  if (!std::filesystem::exists(file) || !doc.Load(file)) throw Error(err::kFileNotFound, "Acquilon: set-up file not found: " + file);
  // A missing count becomes -1 and is refused like one out of range. The upper limit also bounds
  // the memory that a damaged file could ask for.
  const auto count = [&](const char* key) -> size_t {
    const auto v = doc.Get("Acquilon Setup", key);
    const double n = v ? LeadingValue(*v) : -1;
    if (n < 0 || n > 10000) throw Error(err::kBadFileFormat, "Acquilon: not a set-up file: " + file);
    return static_cast<size_t>(n);
  };
  const auto text = [&](const std::string& section, const char* key) { return doc.Get(section, key).value_or(""); };
  // The default applies only when the key is missing. Scale, ModuleGain and RangeFactor fall back
  // to 1 because they are factors, the offsets to 0.
  const auto number = [&](const std::string& section, const char* key, double def) {
    const auto v = doc.Get(section, key);
    return v ? LeadingValue(*v) : def;
  };
  // Read everything first so that a damaged file leaves the installation as it was.
  std::vector<StandInChannel> channels(count("Channels"));
  for (size_t i = 0; i < channels.size(); ++i) {
    const std::string section = "Channel" + std::to_string(i + 1);
    channels[i].name = text(section, "Name");
    channels[i].used = number(section, "Used", 0) != 0;
    channels[i].moduleType = text(section, "Module");
    channels[i].channelText = text(section, "Text");
  }
  std::vector<StandInChannelSetup> setups(count("Setups"));
  for (size_t i = 0; i < setups.size(); ++i) {
    const std::string section = "Setup" + std::to_string(i + 1);
    StandInChannelSetup& s = setups[i];
    s.name = text(section, "Name");
    s.unit = text(section, "Unit_");
    s.mainDisplayColor = number(section, "MainDisplayColor", 0);
    s.scale = number(section, "Scale", 1);
    s.offset = number(section, "Offset", 0);
    s.moduleGain = number(section, "ModuleGain", 1);
    s.cardOffset = number(section, "CardOffset", 0);
    s.rangeFactor = number(section, "RangeFactor", 1);
    s.zeroOffset = number(section, "ZeroOffset", 0);
    s.moduleType = static_cast<int32_t>(number(section, "ModuleType", 0));
  }
  // The new channels come without samples, so a used slow one starts drifting. Objects handed out
  // earlier now show the new records at their positions.
  control_.channels = std::move(channels);
  control_.setups = std::move(setups);
  // Written directly instead of through SetDaqType, so loading a file raises no change event; the
  // same holds for the port.
  control_.daqType = static_cast<int32_t>(number("Acquilon Setup", "DaqType", 0));
  control_.moduleComPort = static_cast<int32_t>(number("Acquilon Setup", "ModuleComPort", 0));
  // A set-up saved with fewer inputs than the hardware has leaves the others with their defaults.
  OfferHardwareInputs();
}

void StandInApplication::SetProgramPath(const std::string& folder) {
  control_.Log("put ProgramPath", folder);
  control_.CheckFailure("put ProgramPath");
  programPath = folder;
}

void StandInApplication::SetLeft(int32_t pixels) {
  control_.Log("put Left", {}, pixels);
  control_.CheckFailure("put Left");
  left = pixels;
}

int32_t StandInApplication::Top() {
  control_.CheckFailure("get Top");
  return top;
}

void StandInApplication::SetTop(int32_t pixels) {
  control_.Log("put Top", {}, pixels);
  control_.CheckFailure("put Top");
  top = pixels;
}

void StandInApplication::SetWidth(int32_t pixels) {
  control_.Log("put Width", {}, pixels);
  control_.CheckFailure("put Width");
  width = pixels;
}

void StandInApplication::SetHeight(int32_t pixels) {
  control_.Log("put Height", {}, pixels);
  control_.CheckFailure("put Height");
  height = pixels;
}

void StandInApplication::ShowHardwareSetup() {
  control_.Log("ShowHardwareSetup");
  control_.CheckFailure("ShowHardwareSetup");
}

void StandInApplication::StopMeasurement() {
  control_.Log("StopMeasurement");
  control_.CheckFailure("StopMeasurement");
  // Unlike Stop, this leaves the set-up flag alone.
  if (runState > 1) runState = 1;
}

void StandInApplication::StartStoring(const std::string& file) {
  control_.Log("StartStoring", file);
  control_.CheckFailure("StartStoring");
  // Only an empty name uses up a number of the counter; a given name is kept as it is.
  storeFileName = file.empty() ? "Acquilon_" + std::to_string(++storeCounter_) + ".dat" : file;
  runState = 3;
  setupFlag = 0;
}

std::string StandInApplication::ModuleCommand(const std::string& command, int32_t timeout) {
  control_.Log("ModuleCommand", command, timeout);
  control_.CheckFailure("ModuleCommand");
  return control_.module.Command(command);
}

int32_t StandInApplication::DisplayMode() {
  control_.CheckFailure("get DisplayMode");
  return displayMode;
}

void StandInApplication::SetDisplayMode(int32_t mode) {
  control_.Log("put DisplayMode", {}, mode);
  control_.CheckFailure("put DisplayMode");
  // The range is checked after logging, so a refused mode is listed too, while the old mode stays
  // in force.
  if (mode < 0 || mode > 2) throw Error(380, "Acquilon: invalid display mode");
  displayMode = mode;
}

// These three getters neither log nor check for planned failures, so frequent queries do not fill
// the call list.
int32_t StandInApplication::SetupFlag() { return setupFlag; }
std::string StandInApplication::StoreFileName() { return storeFileName; }
int32_t StandInApplication::RunState() { return runState; }

std::string StandInApplication::Version() {
  control_.Log("get Version");
  control_.CheckFailure("get Version");
  return control_.version;
}

double StandInApplication::ClockNow() { return OleNow(); }

void StandInApplication::OpenChannelSetup(int32_t channelIndex) {
  control_.Log("OpenChannelSetup", {}, channelIndex);
  control_.CheckFailure("OpenChannelSetup");
  // The index counts set-ups, not channels. A valid one returns at once, as no screen is opened.
  if (channelIndex < 0 || channelIndex >= static_cast<int32_t>(control_.setups.size()))
    throw Error(err::kSubscriptOutOfRange, "Acquilon: set-up index out of range");
}

void StandInApplication::SetScreenVisible(int32_t screenIndex, bool visible) {
  control_.Log("SetScreenVisible", visible ? "true" : "false", screenIndex);
  control_.CheckFailure("SetScreenVisible");
  screensVisible[screenIndex] = visible;
}

void StandInApplication::SetDaqType(int32_t type) {
  control_.Log("put DaqType", {}, type);
  control_.CheckFailure("put DaqType");
  // Compared before the assignment, because afterwards the two would be equal. The event is raised
  // once the new type is stored, and setting the same type again raises none.
  const bool changed = type != control_.daqType;
  control_.daqType = type;
  // The software reports a change of its A/D card through its exception event.
  if (changed) RaiseException("CHANGEDAQ " + std::to_string(type));
}

void StandInApplication::SetModuleComPort(int32_t port) {
  control_.Log("put ModuleComPort", {}, port);
  control_.CheckFailure("put ModuleComPort");
  // Same order as for the card type: compare, store, then report.
  const bool changed = port != control_.moduleComPort;
  control_.moduleComPort = port;
  if (changed) RaiseException("CHANGECOMPORT " + std::to_string(port));
}

// Replaces the sink connected before and logs a null one as "Unadvise". The sink is not owned, so
// it must be disconnected before it is destroyed.
void StandInApplication::Advise(TolvEvents* sink) {
  control_.Log(sink != nullptr ? "Advise" : "Unadvise");
  sink_ = sink;
}

void StandInApplication::RaiseException(const std::string& text) {
  // Without a connected sink the event is dropped, not kept for a later one.
  if (sink_ != nullptr) sink_->OnException(text);
}

}  // namespace ignova::acquilon
