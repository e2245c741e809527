// The lines of the display settings dialog's channel lists: what a result kind is listed per (cylinder
// channel, additional channel, injection-table row, or once), the line texts, the line keys, and the
// defaults of a channel that was just chosen.
//
// A line key is the six-digit number KKCCII: result kind, channel and index of the line's entry in the
// dialog's working copy, 99 for a line that has no entry yet. Every line of the available list has 99.
#pragma once

#include "params/layout_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ignova {

inline constexpr int32_t kNewLineIndex = 99;   // index digits of a line without an entry
inline constexpr int32_t kMaxChosenLines = 99; // the index digits hold 0..98

struct LineKey {
  int32_t kind = 0;
  int32_t channel = 0;
  int32_t index = kNewLineIndex;
};

int32_t ComposeLineKey(int32_t kind, int32_t channel, int32_t index);
LineKey SplitLineKey(int32_t key);

// How a result kind is listed.
enum class LineClass { Cylinder, Additional, Injection, Single, Speed, Acquisition, None };
LineClass ClassOfKind(int32_t kind);

// The kinds a cylinder row stands for: one value per cylinder channel (listed per channel, named with the
// channel's cylinder label, coloured with the channel's basic colour).
bool IsPerCylinderKind(int32_t kind);

// The channel digits of a line: the channel for the per-channel classes, the row for injection lines,
// the channel after the last additional one for the speed curve, 1 for the rest.
int32_t LineChannel(int32_t kind, int32_t channel);

// The text of a line of `kind` for `channel` (the row for injection kinds). Raises the error of the
// parameter arrays when the channel or row lies outside them.
std::string LineText(int32_t kind, int32_t channel);

// Whether an entry of the working copy can have a line of the chosen list: the speed curve only while
// the window end is inclusive, an acquisition channel only while the acquisition software supplies it.
bool ChosenEntryShowable(const DisplayChannel& entry);

// The lines the available list offers for the order-list positions lo..hi, before the chosen lines are
// taken out: in order-list order, ascending channel (or row) within a kind.
struct CandidateLine {
  std::string text;
  int32_t kind = 0;
  int32_t channel = 0;
};
std::vector<CandidateLine> AvailableCandidates(int32_t lo, int32_t hi);

// The colour and the unit of a channel that was just chosen. `exportMode` selects the export dialog's
// colour rule.
int32_t NewChannelColor(int32_t kind, int32_t channel, bool exportMode);
std::string NewChannelUnit(int32_t kind, int32_t channel);
DisplayChannel NewDisplayChannel(int32_t kind, int32_t channel, bool exportMode);

}  // namespace ignova
