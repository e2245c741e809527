// What the parameter dialog asks of its neighbours: the acquisition software and the module rack's set-up
// control, the display windows, the autosave file, the volume tables and the storable-cycles estimate.
// The acquisition members are filled by the application with the acquisition link's operations; until it
// does, each is a neutral stand-in (no conflict, nothing switched, nothing saved or reloaded). The other
// members start as the real operations; tests replace them to watch the calls.
#pragma once

#include "acquisition/acquisition_channels.h"
#include "engine/memory_estimate.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ignova {

struct ParamDialogHooks {
  // AQLinkActive: the link to the acquisition software is running.
  std::function<bool()> aqLinkActive;
  // AQDaqTypeCheckOk(showMessage): true when the acquisition software leaves our A/D card type free.
  std::function<bool(bool showMessage)> aqDaqTypeCheckOk = [](bool) { return true; };
  // The acquisition software's reset step, issued right before the board-type switch.
  std::function<void()> aqReset = [] {};
  // AQChangeADType(board code, channel count, flag).
  std::function<void(int16_t code, int16_t channels, bool flag)> aqChangeADType = [](int16_t, int16_t, bool) {};
  // AQSaveSetup(file): an empty name saves to the acquisition software's current set-up file.
  std::function<void(const std::string& file)> aqSaveSetup = [](const std::string&) {};
  // The rack set-up control saves its configuration to, or reloads it from, its current file.
  std::function<void()> rackSaveSetup = [] {};
  std::function<void()> rackReloadSetup = [] {};

  // The eight properties of an input channel. From the acquisition software: its channel set-up (false
  // when it answered nothing), and its channel set-up screen for the channel after name, unit and colour
  // were put on it. From the rack control: its channel query, and its channel set-up for the channel
  // given name, unit and colour (the channel's other settings stay).
  std::function<bool(int32_t channel, ChannelSetupValues& out)> aqGetChannel;
  std::function<bool(int32_t channel, const std::string& name, const std::string& unit, int32_t colour,
                     ChannelSetupValues& out)>
      aqSetChannelSetupScreen;
  std::function<ChannelSetupValues(int32_t channel)> rackReadChannel;
  std::function<void(int32_t channel, const std::string& name, const std::string& unit, int32_t colour)>
      rackChannelSetup;
  // How many cycles fit into memory with the dialog's values.
  std::function<MemoryEstimate(const MemoryEstimateInput&)> estimateMemory;

  // Display windows: hide all while the dialog is open, show them again when it closes.
  std::function<void()> hideAllLayouts;
  std::function<void()> showAllLayouts;
  // The by-name operation "INITArrays" of every open table window.
  std::function<void()> initTableWindows;
  // What OK does after storing: the autosave file "$Autosave.cap" with the export ranges (not in analyze
  // mode), then the crank-angle axis and volume tables.
  std::function<void()> saveAutosave;
  std::function<void()> updateWindowRange;
  std::function<void()> posVolBerechnung;

  ParamDialogHooks();
};

ParamDialogHooks& ParamDialogHook();

// Back to the neutral stand-ins (tests).
void ResetParamDialogHooks();

}  // namespace ignova
