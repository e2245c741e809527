// The acquisition software Acquilon as the analyser drives it: its application object, the channel
// objects reached from it, and its event interface. Only what the analyser calls is here.
//
// Calls fail by throwing ignova::Error (as the out-of-process server reports a failed call); callers
// catch at their own boundary.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace ignova::acquilon {

using WindowHandle = std::uintptr_t;  // 0 detaches the software's window from its parent

// A value of a channel set-up property read or written by name ("Name", "Unit_", "MainDisplayColor",
// "Scale", "Offset").
using PropertyValue = std::variant<double, std::string>;

struct ReducedValueRecord {
  float Min = 0;
  float Max = 0;
  float Average = 0;
  float Rms = 0;
};

class Channel {
 public:
  virtual ~Channel() = default;
  virtual ReducedValueRecord ReducedValue(int32_t index) = 0;
  virtual float Sample(int32_t index) = 0;
  virtual int32_t SampleCount() = 0;
  virtual int32_t ReducedCount() = 0;
  virtual std::string Name() = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual bool Used() = 0;
  virtual void SetUsed(bool used) = 0;
  virtual void AddValue(float value, double timeStamp) = 0;
  virtual std::string ModuleTypeName() = 0;  // type of the module carrying the channel; slow modules "SLM"
  virtual std::string ChannelText() = 0;
};

class ChannelSetup {
 public:
  virtual ~ChannelSetup() = default;
  virtual double ModuleGain() = 0;
  virtual double CardOffset() = 0;
  virtual double RangeFactor() = 0;
  virtual double ZeroOffset() = 0;
  virtual int32_t ModuleType() = 0;
  virtual PropertyValue Property(const std::string& name) = 0;
  virtual void SetProperty(const std::string& name, const PropertyValue& value) = 0;
};

// Collections are indexed from 0; an index outside them fails.
class ChannelCollection {
 public:
  virtual ~ChannelCollection() = default;
  virtual int32_t Count() = 0;
  virtual Channel& Item(int32_t index) = 0;
};

class SetupCollection {
 public:
  virtual ~SetupCollection() = default;
  virtual int32_t Count() = 0;
  virtual ChannelSetup& Item(int32_t index) = 0;
};

class MathChannelGroup : public ChannelCollection {
 public:
  virtual Channel& Add(int32_t kind, bool used, int32_t size) = 0;
  virtual void RemoveAll() = 0;
};

class ChannelList {
 public:
  virtual ~ChannelList() = default;
  virtual SetupCollection& SetupGroup() = 0;        // group 1: the channel set-ups
  virtual MathChannelGroup& MathChannels() = 0;     // group 10: the math channels
  virtual ChannelCollection& AllChannels() = 0;
  // The channel of that name, or nullptr: a name that is not a channel gives no usable channel.
  virtual Channel* Item(const std::string& name) = 0;
};

// The software's event source; the sink is connected with Application::Advise.
class TolvEvents {
 public:
  virtual ~TolvEvents() = default;
  virtual void OnException(const std::string& text) = 0;
};

class Application {
 public:
  virtual ~Application() = default;

  virtual ChannelList& Channels() = 0;
  virtual void SetWindowVisible(bool visible) = 0;
  virtual void Measure(int32_t mode) = 0;
  virtual void Stop() = 0;
  virtual void Start() = 0;
  virtual void SetParentWindow(WindowHandle window) = 0;
  virtual bool FullScreen() = 0;
  virtual void SetFullScreen(bool on) = 0;
  virtual void Setup() = 0;
  virtual void SetEmbeddedFlagB(bool on) = 0;
  virtual void SetEmbeddedFlagA(bool on) = 0;
  virtual void SetHardwareMode(bool on) = 0;
  virtual void SaveSetup(const std::string& file) = 0;  // the file is written when the call returns
  virtual void SetProgramPath(const std::string& folder) = 0;
  virtual void SetLeft(int32_t pixels) = 0;
  virtual int32_t Top() = 0;
  virtual void SetTop(int32_t pixels) = 0;
  virtual void SetWidth(int32_t pixels) = 0;
  virtual void SetHeight(int32_t pixels) = 0;
  virtual void ShowHardwareSetup() = 0;
  virtual void StopMeasurement() = 0;
  virtual void StartStoring(const std::string& file) = 0;
  // Passes a text command to the addressed module and returns its reply text.
  virtual std::string ModuleCommand(const std::string& command, int32_t timeout) = 0;
  virtual int32_t DisplayMode() = 0;
  virtual void SetDisplayMode(int32_t mode) = 0;  // 0..2
  virtual int32_t SetupFlag() = 0;                // -1 or less with RunState 1: already in set-up
  virtual std::string StoreFileName() = 0;
  virtual int32_t RunState() = 0;                 // above 1 while a measurement runs
  virtual std::string Version() = 0;              // "major.minor..."
  virtual double ClockNow() = 0;                  // time stamp of the software's clock (days, OLE date)
  virtual void OpenChannelSetup(int32_t channelIndex) = 0;  // returns when the user closed the screen
  virtual void SetScreenVisible(int32_t screenIndex, bool visible) = 0;
  virtual void LoadSetup(const std::string& file) = 0;
  virtual void SetDaqType(int32_t type) = 0;
  virtual void SetModuleComPort(int32_t port) = 0;

  // Connects the event sink (nullptr disconnects). The sink must outlive the connection.
  virtual void Advise(TolvEvents* sink) = 0;
};

// Creates the application object, as the platform creates the out-of-process server. Fails with an
// ignova::Error when the software cannot be started. Without an installed factory the stand-in that
// runs on this platform is created.
std::unique_ptr<Application> CreateApplication();

using ApplicationFactory = std::function<std::unique_ptr<Application>()>;
void SetApplicationFactory(ApplicationFactory factory);  // an empty factory restores the stand-in

}  // namespace ignova::acquilon
