/*
 * Builds the table of callbacks that saving and loading go through, most of them forwarding to the
 * shell's own tables, and encodes a stand-alone sensor item. Each forwarding default looks its
 * target up when called, not when built, so a shell table wired later still takes effect. One
 * instance is created on first use and shared, so a replaced member serves all later callers.
 */
#include "params/file_hooks.h"

#include "params/record_writer.h"
#include "shell/main_commands.h"
#include "shell/main_state_inputs.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace ignova {

std::string NeutralSensorRecord(const std::string& name) {
  RecordWriter w;
  w.Int16(3);
  // Mode, teeth and holes, hysteresis, trigger edge, edge, encoder mode, filter, source, weightings.
  for (int32_t v : {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 7, 100}) w.Int32(v);
  w.Value(Variant(name));
  w.Int16(Program().TachyxActive ? -1 : 0);
  w.Int32(0);  // multiplier
  w.Int32(1);  // divider
  w.Int32(0);  // pulses per cycle
  return w.Take();
}

// The sensorRecord default asks the shared table for the name, so a replaced activeSensorName also
// shows up in the encoded item.
DataFileHooks::DataFileHooks()
    : initResultKindTable([] { Startup().InitResultKindTable(false); }),
      reCalculate([] { MainCommands().recalculate(); }),
      acquisitionLinkActive([] { return MainCommands().aqLinkActive(); }),
      setTXStatusbar([] { MainCommands().setTxStatusbar(); }),
      activeSensorName([] { return StateInputs().activeSensorName(); }),
      setActiveSensorName([](const std::string& name) { MainCommands().setActiveSensorName(name); }),
      sensorName([](int index) { return MainCommands().sensorName(index); }),
      sensorRecord([] { return NeutralSensorRecord(FileHooks().activeSensorName()); }),
      hideSplash([] { Startup().HideSplash(); }) {}

DataFileHooks& FileHooks() {
  static DataFileHooks hooks;
  return hooks;
}

}  // namespace ignova
