// Moving the settings between "Setup6.ini" and the tuner's controls.
//
// The controls are the only copy of the settings while the window is open: loading turns the file into
// values for the controls, saving turns what the controls hold into one write of the whole file.
#pragma once

#include "shell/profile.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ignova {

// A check box holds a bool; a spin field its number and a list its selection (-1 for none) as int32_t;
// an edit and the editable DiskSpaceCombo their text.
using ControlValue = std::variant<bool, int32_t, std::string>;

struct ControlSetting {
  std::string control;
  ControlValue value;
};
// Values to put into controls, in the order to apply them (a box before the field it enables, the
// 10 V boxes in the order the file is read).
using ControlSettings = std::vector<ControlSetting>;

// What the controls hold when "Ok" is pressed, by control name. A control missing here leaves its key
// as the file has it.
using ControlState = std::map<std::string, ControlValue, std::less<>>;

// The values every key of the file gives its control. A list whose stored value none of its items
// shows gets no selection (-1), and a delay field whose box is unchecked gets no value.
ControlSettings LoadTunerControls(const ProfileDocument& doc);

// The file's keys written from the controls, "No hardware" first when that box is checked. A list
// without a selection, and a number edit whose text is no integer (where no fallback applies), leave
// their key as it was.
void WriteTunerControls(const ControlState& state, ProfileDocument& doc);

// The first number edit (in the order of the keys) whose text is no integer and has no fallback.
struct InvalidNumber {
  std::string control;
  std::string message;
};
std::optional<InvalidNumber> FindInvalidNumber(const ControlState& state);

// The first text edit (in the order of the keys) holding a character that the file's Windows-1252
// cannot store: saved, it would silently become "?".
struct UnstorableText {
  std::string control;
  std::string message;
};
std::optional<UnstorableText> FindUnstorableText(const ControlState& state);

enum class TunerSaveStatus { Saved, InvalidNumber, UnstorableText, WriteFailed };
struct TunerSaveResult {
  TunerSaveStatus status = TunerSaveStatus::Saved;
  std::string control;   // InvalidNumber, UnstorableText: the edit to correct
  std::string message;   // for the user, empty when saved
};

// Checks every number and every text, then reads the file afresh, writes the keys and saves it in one go through a
// temporary file. On any failure the file stays as it was.
TunerSaveResult SaveTunerFile(const std::filesystem::path& file, const ControlState& state);

// The SetupSampleRate shown when the key is missing, by [Hardware] DaqType.
int32_t DefaultSampleRate(int32_t daqType);

// "Reset to default memory settings": the read defaults of the buffer sizes, except the two NET edits.
ControlSettings MemoryResetSettings();

// The file beside the executable.
std::filesystem::path TunerSettingsFile(const std::filesystem::path& programFolder);

}  // namespace ignova
