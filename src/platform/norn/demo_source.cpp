/*
 * Simulates a measurement driver on a clock: sent settings are stored, InitHardware checks them
 * together and starts a run, and reads turn elapsed time into crank angle, completed cycles and
 * finally sample blocks from the engine model. Operations pass through Call first, where an
 * injected failure throws before the operation takes effect. Time moves only in Advance, so a
 * method that needs current cycle counters calls it first. A cycle's number in the model is
 * runBase_ plus its count in the run, so blocks are recomputed on request and a recording holds
 * just speeds. Detection calls answer from a declared board instead.
 */
#include "platform/norn/demo_source.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/norn/channel_list.h"
#include "shell/errors.h"
#include "shell/profile.h"
#include "shell/utilities.h"

namespace ignova {

namespace {

constexpr size_t kCallLogLimit = 10000;
// The largest int16_t, because the recording capacity and the recorded cycle count are returned in
// that type.
constexpr int16_t kMaxRecording = 32767;
constexpr int16_t kDefaultRecording = 1000;
constexpr int32_t kDriverMemoryBase = 65536;

// Cycle counts are kept in 64 bits but reported in 32. Saturating keeps a very long run from
// wrapping to a negative count, where values such as -1 and -1000 carry a meaning of their own.
int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string Flag(bool on) { return on ? "True" : "False"; }

// Counts the entries between ';' and '#' that hold something other than spaces, without checking
// that they are valid channels: "1;2;;3#4" gives 4, and an empty list gives 0.
size_t CountListedChannels(const std::string& list) {
  size_t count = 0;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find_first_of(";#", start);
    if (end == std::string::npos) end = list.size();
    // In a blank entry the first non-space found is the separator at end or something after it, or
    // npos, and none of these is below end.
    if (list.find_first_not_of(' ', start) < end) ++count;
    start = end + 1;
  }
  return count;
}

}  // namespace

DemoSource::DemoSource(DemoSourceSettings settings, std::shared_ptr<DemoClock> clock)
    : settings_(std::move(settings)), clock_(std::move(clock)) {
  // The clock must exist before the next lines, since Advance reads it without a null check.
  if (!clock_) clock_ = std::make_shared<MonotonicDemoClock>();
  // A negative speed would turn the crank backwards and make the completed count fall, so it
  // becomes 0, here and in SetSpeed.
  rpm_ = std::max(0.0, settings_.speedRpm);
  lastClockMs_ = clock_->NowMs();
}

// ---------------------------------------------------------------------------------------------------
// Bookkeeping

// Fails the call when a failure is injected for it; logs it unless it is one the engine polls.
void DemoSource::Call(NornCall call, std::string entry) {
  // A failing call throws before it is logged, and callers run this before they store anything. An
  // injected failure therefore leaves no log entry and keeps the previously sent value.
  auto failure = failures_.find(call);
  if (failure != failures_.end() && failure->second.remaining > 0) {
    --failure->second.remaining;
    throw Error(failure->second.number, failure->second.description);
  }
  // An empty entry marks a polled call: it can fail like the others but is kept out of the log,
  // which frequent reads would otherwise fill.
  if (entry.empty()) return;
  callLog_.push_back(std::move(entry));
  if (callLog_.size() > kCallLogLimit) callLog_.pop_front();
}

void DemoSource::Polled(NornCall call) { Call(call, {}); }

void DemoSource::InjectCallFailure(NornCall call, int32_t number, std::string description, int32_t times) {
  // One failure is held per operation, so a new injection replaces what remained of the earlier
  // one; times of 0 cancels it.
  failures_[call] = Failure{number, std::move(description), times};
}

void DemoSource::InjectReadStatus(int16_t status, int32_t reads, std::optional<float> speedValue,
                                  std::optional<int32_t> countValue) {
  // ReadCycle uses an injection once before it tests the remaining reads, so an entry with 0 reads
  // would still spoil one read. Such entries are not queued.
  if (reads > 0) injections_.push_back({status, reads, speedValue, countValue});
}

void DemoSource::SetSettings(const DemoSourceSettings& settings) {
  settings_ = settings;
  // The running model keeps the old settings; this flag makes the next successful InitHardware
  // build a new one even when the configuration is the same.
  settingsChanged_ = true;
  SetSpeed(settings.speedRpm);
}

void DemoSource::SetSpeed(double rpm) {
  // The time up to now must be booked at the old speed. Without this step the new speed would also
  // apply to the interval since the last Advance.
  Advance();
  rpm_ = std::max(0.0, rpm);
  settings_.speedRpm = rpm_;
}

// The simulated crankshaft turns on with the clock; a stream recording takes every cycle that completes.
void DemoSource::Advance() {
  const double now = clock_->NowMs();
  const double elapsed = now - lastClockMs_;
  // Taken over even while idle, so that idle time is dropped and not added to a later run.
  lastClockMs_ = now;
  if (!acquiring_) return;
  // At 2000 rpm, 60 ms give 60 * 2000 * 0.006 = 720 degrees, one four-stroke cycle.
  if (elapsed > 0.0) crankDeg_ += elapsed * rpm_ * 0.006;  // 360 degrees per revolution, 60000 ms per minute
  // Recomputed from the total angle, not counted up, so one late call can complete several cycles:
  // 1500 degrees of 720 degree cycles make 2.
  completed_ = static_cast<int64_t>(std::floor(crankDeg_ / CycleDegrees()));
  if (runMode_ == norn_mode::kStream) {
    // Catches up on everything completed since the last call, but stops at the capacity. With 2
    // recorded, 5 completed and a capacity of 4, two entries are added. They share one speed,
    // which is right because SetSpeed advances before it changes the speed.
    while (static_cast<int64_t>(recorded_.size()) < std::min<int64_t>(completed_, capacity_)) {
      recorded_.push_back(static_cast<float>(rpm_));
    }
  }
}

int64_t DemoSource::CompletedCycles() {
  Advance();
  // After a stop completed_ keeps its value for the base of the next run, so the idle case has to
  // be answered separately.
  return acquiring_ ? completed_ : 0;
}

// Zero or a negative cycle count selects the default of 1000, and 40000 is cut to 32767 before the
// narrowing cast. The result is copied into capacity_ when a run or recording starts, so a cycle
// count sent later does not resize a recording in progress.
int16_t DemoSource::CapacityFromCycleCount() const {
  if (sent_.cycleCount <= 0) return kDefaultRecording;
  return static_cast<int16_t>(std::min<int32_t>(sent_.cycleCount, kMaxRecording));
}

// ---------------------------------------------------------------------------------------------------
// Settings sent by the engine

void DemoSource::SetClockPulsesPerCycle(int16_t pulses) {
  Call(NornCall::ClockPulsesPerCycle, "SetClockPulsesPerCycle(" + std::to_string(pulses) + ")");
  sent_.clockPulsesPerCycle = pulses;
}

void DemoSource::SetChannelList(const std::string& channelList) {
  Call(NornCall::ChannelList, "SetChannelList(" + channelList + ")");
  sent_.channelList = channelList;
}

int16_t DemoSource::RecordingCapacity() {
  Call(NornCall::RecordingCapacity, "RecordingCapacity()");
  return CapacityFromCycleCount();
}

void DemoSource::SetCycleCount(int32_t cycles) {
  Call(NornCall::CycleCount, "SetCycleCount(" + std::to_string(cycles) + ")");
  sent_.cycleCount = cycles;
}

void DemoSource::SetRevolutionsPerCycle(int16_t revolutions) {
  Call(NornCall::RevolutionsPerCycle, "SetRevolutionsPerCycle(" + std::to_string(revolutions) + ")");
  sent_.revolutionsPerCycle = revolutions;
}

void DemoSource::SetClockPulsesPerSample(int16_t pulses) {
  Call(NornCall::ClockPulsesPerSample, "SetClockPulsesPerSample(" + std::to_string(pulses) + ")");
  sent_.clockPulsesPerSample = pulses;
}

void DemoSource::SetCylinderCount(int16_t cylinders) {
  Call(NornCall::CylinderCount, "SetCylinderCount(" + std::to_string(cylinders) + ")");
  sent_.cylinderCount = cylinders;
}

void DemoSource::SetBoardOutputOptions(const std::array<uint8_t, 5>& options) {
  std::string args;
  for (uint8_t v : options) args += (args.empty() ? "" : ",") + std::to_string(v);
  Call(NornCall::BoardOutputOptions, "SetBoardOutputOptions(" + args + ")");
  sent_.boardOutputs = options;
}

std::string DemoSource::VersionText() {
  Call(NornCall::VersionText, "VersionText()");
  return settings_.versionText;
}

void DemoSource::SetCycleDataFlag(bool on) {
  Call(NornCall::CycleDataFlag, "SetCycleDataFlag(" + Flag(on) + ")");
  sent_.cycleData = on;
}

void DemoSource::SetTriggerDelay(int16_t samples) {
  Call(NornCall::TriggerDelay, "SetTriggerDelay(" + std::to_string(samples) + ")");
  sent_.triggerDelay = samples;
}

void DemoSource::SetAcquisitionMode(int32_t mode) {
  Call(NornCall::AcquisitionMode, "SetAcquisitionMode(" + std::to_string(mode) + ")");
  sent_.acquisitionMode = mode;
  // Setting replay mode again rewinds the loop to the first pushed cycle and restarts its count at
  // 0.
  if (mode == norn_mode::kReplay) replayReads_ = 0;
  // Only a running scope acquisition switches on the spot. In other cases the new mode waits in
  // sent_ until InitHardware copies it to runMode_, except replay, which reads test in sent_
  // directly.
  if (mode == norn_mode::kStream && acquiring_ && runMode_ == norn_mode::kScope) SwitchScopeToStream();
}

// A running scope acquisition switched to stream records from the next cycle that completes on; the
// engine keeps turning, so the recorded cycles continue the ones it has seen.
void DemoSource::SwitchScopeToStream() {
  Advance();
  // The cycles already finished move into the base, so recorded cycle 0 takes the model number
  // right after the newest finished one. This must come before completed_ is cleared.
  runBase_ += completed_;
  // Takes off whole cycles only and keeps the angle within the current one. At 1800 degrees of a
  // 720 degree cycle, 2 cycles go and 360 degrees remain, so the first recorded cycle completes
  // half a cycle later.
  crankDeg_ -= static_cast<double>(completed_) * CycleDegrees();
  completed_ = 0;
  lastCount_ = -1;
  recorded_.clear();
  capacity_ = CapacityFromCycleCount();
  runMode_ = norn_mode::kStream;
}

void DemoSource::SetPreCycles(int32_t cycles) {
  Call(NornCall::PreCycles, "SetPreCycles(" + std::to_string(cycles) + ")");
  sent_.preCycles = cycles;
}

void DemoSource::SetCorrection60_2(int32_t mode) {
  Call(NornCall::Correction60_2, "SetCorrection60_2(" + std::to_string(mode) + ")");
  sent_.correction60_2 = mode;
}

void DemoSource::SetDebugFlag(bool on) {
  Call(NornCall::DebugFlag, "SetDebugFlag(" + Flag(on) + ")");
  sent_.debug = on;
}

void DemoSource::SetInversion60_2(bool on) {
  Call(NornCall::Inversion60_2, "SetInversion60_2(" + Flag(on) + ")");
  sent_.inversion60_2 = on;
}

void DemoSource::SetClockOnBothEdges(bool on) {
  Call(NornCall::ClockOnBothEdges, "SetClockOnBothEdges(" + Flag(on) + ")");
  sent_.clockOnBothEdges = on;
}

void DemoSource::SetProgramFolder(const std::filesystem::path& folder) {
  Call(NornCall::ProgramFolder, "SetProgramFolder(" + folder.string() + ")");
  sent_.programFolder = folder;
}

void DemoSource::SetSettingsFile(const std::filesystem::path& setupFile) {
  Call(NornCall::SettingsFile, "SetSettingsFile(" + setupFile.string() + ")");
  sent_.settingsFile = setupFile;
}

// ---------------------------------------------------------------------------------------------------
// Acquisition

std::string DemoSource::InitHardware(int16_t sensorKind) {
  Call(NornCall::InitHardware, "InitHardware(" + std::to_string(sensorKind) + ")");
  sent_.sensorKind = sensorKind;
  // Cleared before the checks, so an initialisation that returns a fault text leaves the source
  // idle. The run counters and the recording are touched only after all checks have passed.
  acquiring_ = false;
  if (!initFault_.empty()) return initFault_;
  if (sent_.hardwareType != norn_hardware::kDemo) {
    return "No board of hardware type " + std::to_string(sent_.hardwareType) +
           " installed; only the demo source runs";
  }
  const int16_t perCycle = sent_.clockPulsesPerCycle;
  const int16_t perSample = sent_.clockPulsesPerSample;
  // This check must precede the remainder below, which would divide by zero for 0 pulses per
  // sample.
  if (perCycle < 1 || perSample < 1) {
    return "Clock pulses per cycle (" + std::to_string(perCycle) + ") and per sample (" +
           std::to_string(perSample) + ") must be at least 1";
  }
  // The division has to give a whole number of samples: 720 pulses per cycle at 2 per sample make
  // 360, while 7 per sample is refused.
  if (perCycle % perSample != 0) {
    return "Clock pulses per cycle (" + std::to_string(perCycle) +
           ") are no multiple of the clock pulses per sample (" + std::to_string(perSample) + ")";
  }
  std::string listError;
  const auto channels = ParseChannelList(sent_.channelList, &listError);
  if (!channels) return listError;
  const int16_t cylinders = sent_.cylinderCount;
  // Also protects the next comparison, where a negative count cast to size_t would become huge.
  if (cylinders < 1) return "No cylinder channel configured";
  if (channels->size() < static_cast<size_t>(cylinders)) {
    return "The channel list holds " + std::to_string(channels->size()) + " channels for " +
           std::to_string(cylinders) + " cylinders";
  }
  if (sent_.hardwareChannels > 0 && channels->size() > static_cast<size_t>(sent_.hardwareChannels)) {
    return std::to_string(channels->size()) + " channels asked for, the hardware has " +
           std::to_string(sent_.hardwareChannels);
  }
  const std::string settingsFault = ValidateDemoSettings(settings_, CycleDegrees());
  if (!settingsFault.empty()) return settingsFault;

  const int32_t mode = sent_.acquisitionMode;
  DemoConfiguration config;
  config.cycleDegrees = CycleDegrees();
  config.samplesPerCycle = perCycle / perSample;
  config.cylinders = cylinders;
  config.channels = static_cast<int32_t>(channels->size());
  config.allMotored = mode == norn_mode::kTdc;
  // An unchanged model is kept, which saves rebuilding its tables. Cycles depend on their number,
  // so reuse does not make a new run repeat old ones.
  if (!model_ || settingsChanged_ || !(model_->Configuration() == config)) {
    model_ = std::make_unique<DemoEngineModel>(settings_, config);
    settingsChanged_ = false;
  }

  // Moves the base past the cycles of the previous run and must happen before completed_ is
  // zeroed. After a first run of 12 cycles, count 0 of the second is model cycle 12.
  if (hadRun_) runBase_ += completed_;
  hadRun_ = true;
  runMode_ = mode;
  acquiring_ = true;
  crankDeg_ = 0.0;
  completed_ = 0;
  // Read after the model is built, so the time spent building does not turn the crank.
  lastClockMs_ = clock_->NowMs();
  lastCount_ = -1;
  recorded_.clear();
  capacity_ = CapacityFromCycleCount();
  return {};
}

void DemoSource::Stop() {
  Call(NornCall::Stop, "Stop()");
  // Books the cycles that completed since the last read while the run still counts as active;
  // after the flag is cleared, Advance would drop that time.
  Advance();
  acquiring_ = false;
}

void DemoSource::Close() {
  Call(NornCall::Close, "Close()");
  Advance();
  acquiring_ = false;
  // The recording ends here but the model stays, so a following initialisation with the same
  // configuration can reuse it.
  recorded_.clear();
  recorded_.shrink_to_fit();
}

void DemoSource::Release() {
  Call(NornCall::Release, "Release()");
  acquiring_ = false;
  recorded_.clear();
  // Pointers obtained from Model() end here. Until the next successful initialisation reads report
  // nothing new and FetchGroup returns an empty group.
  model_.reset();
}

NornRead DemoSource::Nothing() const {
  NornRead read;
  read.count = lastCount_;
  read.speed = static_cast<float>(rpm_);
  read.status = norn_status::kNothingNew;
  return read;
}

NornRead DemoSource::ReadCycle() {
  Polled(NornCall::ReadCycle);
  Advance();
  // Injections come before the mode and run checks, so they also work in replay and while idle.
  // lastCount_ is left alone, so later reads carry on as if nothing had been injected.
  if (!injections_.empty()) {
    Injection& next = injections_.front();
    NornRead read = Nothing();
    read.status = next.status;
    if (next.speedValue) read.speed = *next.speedValue;
    if (next.countValue) read.count = *next.countValue;
    if (--next.reads <= 0) injections_.pop_front();
    return read;
  }
  // Tests the mode sent, not runMode_, so replay needs no initialisation.
  if (sent_.acquisitionMode == norn_mode::kReplay) return ReadReplay();
  if (!acquiring_ || !sent_.cycleData || !model_) return Nothing();
  if (runMode_ == norn_mode::kStream) return ReadRecording();
  if (completed_ < 1) return Nothing();

  const int64_t newest = completed_ - 1;
  NornRead read;
  read.block = model_->Block(runBase_ + newest, rpm_);
  // For count 0 this is the cycle before the run, number -1 in the very first run, which the model
  // can also produce.
  read.previous = model_->Block(runBase_ + newest - 1, rpm_);
  read.count = ClampToInt32(newest);
  read.speed = static_cast<float>(rpm_);
  read.status = sent_.clockPulsesPerSample;
  lastCount_ = read.count;
  return read;
}

NornRead DemoSource::ReadRecording() {
  const auto recorded = static_cast<int64_t>(recorded_.size());
  if (recorded == 0) return Nothing();
  const int64_t newest = recorded - 1;
  const float speed = recorded_.back();
  // The first recorded cycle has no recorded predecessor, so its own speed stands in for the block
  // before it.
  const float before = recorded > 1 ? recorded_[static_cast<size_t>(newest - 1)] : speed;
  NornRead read;
  read.block = model_->Block(runBase_ + newest, speed);
  read.previous = model_->Block(runBase_ + newest - 1, before);
  read.speed = speed;
  // With a capacity of 3, reads give counts 0 and 1 with the recording status; from the third
  // cycle on they give the completion count with cycles 2 and 1 and the positive pulses-per-sample
  // status.
  if (recorded < capacity_) {
    read.count = ClampToInt32(newest);
    read.status = norn_status::kRecording;
  } else {
    read.count = kRecordingComplete;
    read.status = sent_.clockPulsesPerSample;
  }
  lastCount_ = read.count;
  return read;
}

NornRead DemoSource::ReadReplay() {
  if (replay_.empty()) return Nothing();
  const size_t n = replay_.size();
  const size_t k = static_cast<size_t>(replayReads_ % static_cast<int64_t>(n));
  const ReplayCycle& cycle = replay_[k];
  NornRead read;
  read.block = cycle.block;
  // Adding n keeps the unsigned index from going below zero. With 3 cycles, the read at k = 0 gets
  // cycle 2 as its predecessor, even on the first pass; a single cycle is its own predecessor.
  read.previous = replay_[(k + n - 1) % n].block;
  read.count = ClampToInt32(replayReads_);
  read.speed = cycle.speed;
  read.status = cycle.status;
  ++replayReads_;
  lastCount_ = read.count;
  return read;
}

void DemoSource::PushReplayCycle(RawBlock block, float speed, int16_t status) {
  replay_.push_back({std::move(block), speed, status});
}

int32_t DemoSource::DriverState() {
  Polled(NornCall::DriverState);
  Advance();
  if (sent_.acquisitionMode == norn_mode::kReplay) return norn_state::kAcquiring;
  const bool full =
      runMode_ == norn_mode::kStream && capacity_ > 0 && static_cast<int64_t>(recorded_.size()) >= capacity_;
  // A full recording still reports complete after Stop, whereas one stopped early reports idle.
  // Close empties recorded_, after which the state is idle in both cases.
  if (!acquiring_) return full ? norn_state::kRecordingComplete : norn_state::kIdle;
  if (runMode_ != norn_mode::kStream) return norn_state::kAcquiring;
  return full ? norn_state::kRecordingComplete : norn_state::kRecording;
}

std::string DemoSource::DiagnosticText() {
  Polled(NornCall::DiagnosticText);
  return diagnosticText_;
}

int16_t DemoSource::CorrectionCount() {
  Polled(NornCall::CorrectionCount);
  return corrections_;
}

int16_t DemoSource::RecordedCycleCount() {
  Call(NornCall::RecordedCycleCount, "RecordedCycleCount()");
  Advance();
  return static_cast<int16_t>(std::min<size_t>(recorded_.size(), kMaxRecording));
}

// Recomputes the blocks from cycle number and recorded speed. This stays correct after Stop
// because runBase_ changes only where recorded_ is cleared too; keep those two steps together.
NornGroup DemoSource::FetchGroup(int32_t count, int32_t firstCycle) {
  Call(NornCall::FetchGroup, "FetchGroup(" + std::to_string(count) + "," + std::to_string(firstCycle) + ")");
  if (count < 0 || firstCycle < 0) {
    throw Error(err::kInvalidProcedureCall,
                "Group of " + std::to_string(count) + " cycles from cycle " + std::to_string(firstCycle));
  }
  NornGroup group;
  if (!model_) return group;
  // Added in 64 bits so that large arguments cannot overflow, then cut to what is recorded: 5
  // cycles from cycle 6 of 8 yield cycles 6 and 7, and a start past the end yields an empty group.
  const int64_t end =
      std::min<int64_t>(static_cast<int64_t>(firstCycle) + count, static_cast<int64_t>(recorded_.size()));
  for (int64_t cycle = firstCycle; cycle < end; ++cycle) {
    const float speed = recorded_[static_cast<size_t>(cycle)];
    group.blocks.push_back(model_->Block(runBase_ + cycle, speed));
    group.info.push_back({ClampToInt32(cycle), speed, sent_.clockPulsesPerSample});
  }
  return group;
}

int32_t DemoSource::QueryMemory(int32_t pointsPerCycle, int32_t cycleCode, int16_t revolutionsPerCycle,
                                int16_t sensorKind, const std::string& channelList) {
  Call(NornCall::QueryMemory, "QueryMemory(" + std::to_string(pointsPerCycle) + "," +
                                  std::to_string(cycleCode) + "," + std::to_string(revolutionsPerCycle) +
                                  "," + std::to_string(sensorKind) + "," + channelList + ")");
  if (pointsPerCycle < 1) {
    throw Error(err::kInvalidProcedureCall,
                "Memory query for " + std::to_string(pointsPerCycle) + " points per cycle");
  }
  // Two bytes per sample and channel for every cycle held, on top of the driver's own buffers.
  const int64_t channels = std::max<int64_t>(1, static_cast<int64_t>(CountListedChannels(channelList)));
  // Widened before abs, because the smallest int32_t has no positive counterpart in 32 bits. The
  // sign of the code does not affect the size.
  const int64_t cycles = std::abs(static_cast<int64_t>(cycleCode));
  // For 4 channels, 720 points and 100 cycles this is 65536 + 2 * 4 * 720 * 100 = 641536.
  return ClampToInt32(kDriverMemoryBase + 2 * channels * pointsPerCycle * cycles);
}

// ---------------------------------------------------------------------------------------------------
// Hardware detection

std::optional<DeclaredBoard> ReadDeclaredBoard(const std::filesystem::path& folder) {
  // With an empty folder the file name alone would be looked up in the current directory.
  if (folder.empty()) return std::nullopt;
  ProfileDocument doc;
  if (!doc.Load(folder / "NornBoard.ini")) return std::nullopt;
  const auto type = doc.Get("Board", "Type");
  if (!type) return std::nullopt;
  DeclaredBoard board;
  // Upper-casing makes the names match in any case. Other text is read as a numeric type code.
  const std::string name = AsciiUpper(*type);
  if (name == "SPECTRUM") board.typeCode = norn_hardware::kSpectrum;
  else if (name == "NI") board.typeCode = norn_hardware::kNi;
  else if (name == "NIMX") board.typeCode = norn_hardware::kNimx;
  else if (name == "KORVIN") board.typeCode = norn_hardware::kKorvin;
  else board.typeCode = static_cast<int16_t>(std::clamp(LeadingValue(name), 0.0, 32767.0));
  // Missing keys count as 0. The limits match the target types, since converting a double outside
  // the range of an integer type is undefined.
  const auto number = [&](const char* key, double low, double high) {
    return std::clamp(LeadingValue(doc.Get("Board", key).value_or("0")), low, high);
  };
  board.description = doc.Get("Board", "Description").value_or("");
  board.serial = doc.Get("Board", "Serial").value_or("");
  board.channels = static_cast<int16_t>(number("Channels", 0, 32767));
  board.maxSampleRate = static_cast<int32_t>(number("MaxSampleRate", 0, 2147483647.0));
  board.boardChannelLimit = static_cast<int16_t>(number("BoardChannelLimit", -32768, 32767));
  board.fullRate = static_cast<int16_t>(number("FullRate", -32768, 32767));
  return board;
}

// The demo type never matches, so its answers cannot be overridden by a declaration. The pointer
// refers into declared_ and must not be kept beyond the next SetHardwareType or DeclareBoard.
const DeclaredBoard* DemoSource::BoardOfType() const {
  return declared_ && declared_->typeCode == sent_.hardwareType && sent_.hardwareType != norn_hardware::kDemo
             ? &*declared_
             : nullptr;
}

void DemoSource::SetHardwareType(int16_t typeCode) {
  Call(NornCall::HardwareType, "SetHardwareType(" + std::to_string(typeCode) + ")");
  sent_.hardwareType = typeCode;
  // Reads the folder known at this moment, so SetProgramFolder has to come first. A missing file
  // clears the board found earlier, while a DeclareBoard call, even with nothing, turns the file
  // off for good.
  if (!declaredHere_) declared_ = ReadDeclaredBoard(sent_.programFolder);
}

std::string DemoSource::DescriptionText() {
  Call(NornCall::DescriptionText, "DescriptionText()");
  if (const DeclaredBoard* b = BoardOfType()) return b->description;
  // A type that is neither declared nor the demo gets an empty text here and 0 or empty answers
  // from the calls below.
  return sent_.hardwareType == norn_hardware::kDemo ? "Demo;" : "";
}

std::string DemoSource::SerialText() {
  Call(NornCall::SerialText, "SerialText()");
  if (const DeclaredBoard* b = BoardOfType()) return b->serial;
  return sent_.hardwareType == norn_hardware::kDemo ? "none" : "";
}

int16_t DemoSource::ChannelCount() {
  Call(NornCall::ChannelCount, "ChannelCount()");
  if (const DeclaredBoard* b = BoardOfType()) return b->channels;
  return sent_.hardwareType == norn_hardware::kDemo ? kDemoChannels : 0;
}

int32_t DemoSource::MaxSampleRate() {
  Call(NornCall::MaxSampleRate, "MaxSampleRate()");
  if (const DeclaredBoard* b = BoardOfType()) return b->maxSampleRate;
  return sent_.hardwareType == norn_hardware::kDemo ? kDemoSampleRate : 0;
}

int16_t DemoSource::BoardChannelLimit() {
  Call(NornCall::BoardChannelLimit, "BoardChannelLimit()");
  if (const DeclaredBoard* b = BoardOfType()) return b->boardChannelLimit;
  return 0;
}

int16_t DemoSource::FullRateValue() {
  Call(NornCall::FullRateValue, "FullRateValue()");
  if (const DeclaredBoard* b = BoardOfType()) return b->fullRate;
  return 0;
}

void DemoSource::SetChannelCount(int16_t channels) {
  Call(NornCall::SetChannelCount, "SetChannelCount(" + std::to_string(channels) + ")");
  // Only stored here; InitHardware refuses a longer channel list when the value is above 0.
  sent_.hardwareChannels = channels;
}

std::string DemoSource::InfoText1() {
  Call(NornCall::InfoText1, "InfoText1()");
  // The same text as VersionText, but under its own operation, so the two can be made to fail
  // separately.
  return settings_.versionText;
}

std::string DemoSource::InfoText2() {
  Call(NornCall::InfoText2, "InfoText2()");
  return "Synthetic engine cycles, no hardware access";
}

}  // namespace ignova
