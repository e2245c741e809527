// The clock-module operations of frmAcquilon: detection, status, and the three programming sequences.
#include "acquisition/acquilon_link.h"

#include "acquisition/acquisition_hooks.h"
#include "acquisition/sensor_table.h"
#include "acquisition/tachyx_protocol.h"
#include "shell/errors.h"
#include "shell/log.h"
#include "shell/program.h"

namespace ignova {
namespace {

constexpr const char* kStatusPrefix = "Crank Angle CPU Status: ";
constexpr const char* kNoValidStatus = "no valid status reply";

std::string WithoutCarriageReturn(std::string text) {
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

// A reply as it can be shown in one message line.
std::string Printable(std::string_view reply) {
  std::string out;
  for (char c : reply) {
    if (c == '\r') out += "<CR>";
    else if (static_cast<unsigned char>(c) < 0x20) out += '?';
    else out += c;
  }
  return out;
}

void Debug(const std::string& text) {
  if (AcqHooks().TXDebug()) AcquisitionMessage(text, false);
}

}  // namespace

std::string FrmAcquilon::Exchange(const std::string& command) {
  return app_->ModuleCommand(command + "\r", kModuleCommandTimeout);
}

bool FrmAcquilon::SendSequence(const std::vector<std::string>& commands, const char* source) {
  const bool debug = AcqHooks().TXDebug();
  for (const std::string& command : commands) {
    std::string reply;
    if (GuardedStep(source, [&] { reply = Exchange(command); }) == StepResult::Leave) return false;
    if (debug) {
      AcquisitionMessage(command, false);
      AcquisitionMessage(WithoutCarriageReturn(reply), false);
    }
  }
  return true;
}

void FrmAcquilon::AQReadActTachyx() {
  if (!linkActive_) return;
  std::string reply;
  GuardedStep("frmAcquilon AQReadActTachyx", [&] { reply = Exchange("??SMSETB"); });
  std::array<int32_t, 4> words{};
  if (ParseIdentificationReply(reply, words)) {
    Program().TachyxActive = true;
    SensorTable().TachyxWords = words;
    AQSetTachyxDefault();
  } else {
    Program().TachyxActive = false;
    // No answer is the usual "no module fitted"; an answer of the wrong form is worth a trace, though
    // the user is not bothered with it.
    if (!reply.empty()) {
      WriteLog("the module's identification reply \"" + Printable(reply) + "\" is not readable; no clock module is used",
               "frmAcquilon AQReadActTachyx", 0);
    }
  }
  const bool present = Program().TachyxActive;
  AcqHooks().ShowMenuEntry("m_TXParameter", present);
  AcqHooks().ShowMenuEntry("m_TXOptions", present);
  AcqHooks().ShowMenuEntry("m_TXRead", !present);
  AcqHooks().SetStatusPanelWidth(1, present ? 3260 : 1630);
}

std::string FrmAcquilon::AQReadStatusTachyx() {
  if (!linkActive_) return {};
  std::string reply;
  std::string failure;
  try {
    reply = Exchange("??SMSTA");
  } catch (const std::exception& e) {
    failure = std::string("the status query failed: ") + e.what();
  }
  const TachyxStatus status = ParseStatusReply(reply);
  if (failure.empty() && !status.valid) {
    failure = reply.empty() ? "the module did not answer the status query"
                            : "the module's status reply \"" + Printable(reply) + "\" is not readable";
  }
  if (!failure.empty()) {
    // Reported once per failure, not on every query of the run.
    if (failure != lastStatusFailure_) {
      WriteLog(failure, "frmAcquilon AQReadStatusTachyx", 0);
      AcquisitionMessage(kStatusPrefix + failure, true);
      lastStatusFailure_ = failure;
    }
    return kNoValidStatus;
  }
  lastStatusFailure_.clear();
  Debug(kStatusPrefix + WithoutCarriageReturn(reply));
  if (status.stopped) Debug(std::string(kStatusPrefix) + "operation stopped");
  for (const std::string& condition : status.conditions) Debug(kStatusPrefix + condition);
  return status.result;
}

void FrmAcquilon::AQSetTachyxDefault() {
  if (!linkActive_ || !Program().TachyxActive) return;
  Debug("Crank Angle CPU: start initial programming ...");
  SendSequence(TachyxDefaultCommands(), "frmAcquilon AQSetTachyxDefault");
  Debug("Crank Angle CPU: finished initial programming ...");
}

void FrmAcquilon::AQSetTachyxOff() {
  if (!linkActive_ || !Program().TachyxActive) return;
  Debug("Crank Angle CPU: start deactivate programming ...");
  SendSequence(TachyxOffCommands(), "frmAcquilon AQSetTachyxOff");
  Debug("Crank Angle CPU: finished deactivate programming ...");
}

bool FrmAcquilon::AQSetTachyxActSensor() {
  if (!linkActive_ || !Program().TachyxActive) return true;
  // Every run tells its own status failures, even when the last run ended with the same one.
  lastStatusFailure_.clear();
  Debug("Crank Angle CPU: start programming ...");
  std::string refusal;
  const TachyxProgram program = ActiveSensorProgram(refusal);
  if (!refusal.empty()) {
    WriteLog(refusal, "frmAcquilon AQSetTachyxActSensor", 0);
    AcquisitionMessage(refusal, true);
    return false;
  }
  const bool sent = SendSequence(program.commands, "frmAcquilon AQSetTachyxActSensor");
  Debug("Crank Angle CPU: finished programming ...");
  return sent;
}

TachyxProgram FrmAcquilon::ActiveSensorProgram(std::string& refusal) {
  SensorTableState& table = SensorTable();
  const int index = FindSensor(table.ActiveSensorName);
  SensorDef sensor = ActiveSensor();
  const TachyxProgramInputs inputs{AcqHooks().CdmPerCycle(), AcqHooks().TriggerPulses(), AcqHooks().EngineType()};
  // The module produces the pulses of the set in use. The table holds that count only once a set was
  // stored or loaded with the module present: read from "Sensors.ini" before the start-up's set, or
  // without a set to load, it holds what the set had then (0).
  if (inputs.CdmPerCycle > 0) sensor.CdmCount = inputs.CdmPerCycle;
  TachyxProgram program = BuildSensorProgram(sensor, index, table.TachyxOutputs, inputs);
  if (!program.refusal.empty()) {
    refusal = "Crank Angle CPU: the sensor \"" + sensor.Name + "\" cannot be programmed: " + program.refusal +
              ". Nothing was sent to the module.";
  }
  return program;
}

void FrmAcquilon::ProgramActiveSensor() {
  if (!linkActive_ || !Program().TachyxActive) return;
  lastStatusFailure_.clear();
  Debug("Crank Angle CPU: start programming ...");
  std::string refusal;
  const TachyxProgram program = ActiveSensorProgram(refusal);
  if (!refusal.empty()) throw Error(err::kInvalidProcedureCall, refusal);
  for (const std::string& command : program.commands) {
    const std::string reply = Exchange(command);
    Debug(command);
    Debug(WithoutCarriageReturn(reply));
  }
  Debug("Crank Angle CPU: finished programming ...");
}

}  // namespace ignova
