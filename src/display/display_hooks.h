// What the display windows need of subsystems that are built later or sit elsewhere: result values and
// units of the calculations, the engine's flags, the display-settings dialog, the cursor read-out window
// and the acquisition software's window.
//
// Each member has a neutral default until its owner fills it in at start-up; the defaults that stand in
// for something still to be built are named so below.
#pragma once

#include "params/variant.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ignova {

class GraphModel;

struct DisplayHooks {
  // Calculations.
  // GetResultValue(kind, channel (0-based), cycle index in Cycles). Default: an empty value.
  std::function<Variant(int16_t kind, int32_t channel, int32_t cycle)> getResultValue;
  // GetResultUnit(kind). Default: an empty text.
  std::function<std::string(int16_t kind)> getResultUnit;
  // ChannelLabel(channel, 1-based): the cylinder number when the channel belongs to a cylinder, else the
  // channel number. Default: computed from MotorGeometry().CylinderOfChannel.
  std::function<std::string(int16_t channel)> channelLabel;

  // Measurement engine: the run was started by the test-bed host (refresh errors then go to the
  // message window). Default: false.
  std::function<bool()> remoteStarted;
  // Measurement engine: a run is active (ScopeOn), and the engine is inside its tick's work (JobsBusy;
  // windows then queue their requests in the job queue). Default: false.
  std::function<bool()> scopeOn;
  std::function<bool()> jobsBusy;

  // The display-settings dialog frmGraphSettings_Init(record, mode, new record, file name); the answer is
  // its Cancelled flag. Until the dialog exists, PlaceholderGraphSettings stands in (graph_settings.h).
  std::function<bool(int16_t index, int16_t mode, bool isNew, const std::string& fileName)> graphSettings;

  // The cursor read-out window (cursors.h by default): whether it is visible, ShowCursor, its refresh for
  // a graph, and its unloading.
  std::function<bool()> cursorInfoVisible;
  std::function<void()> showCursor;
  std::function<void(GraphModel& graph)> refreshCursorInfo;
  std::function<void()> unloadCursorInfo;

  // The acquisition software's window, made visible again by ShowAllLayouts. Default: nothing.
  std::function<void()> showAcquisitionWindow;

  DisplayHooks();
};

DisplayHooks& DisplayHook();

// The default of DisplayHooks::channelLabel.
std::string DefaultChannelLabel(int16_t channel);

}  // namespace ignova
