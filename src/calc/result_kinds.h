// The table of result kinds: the name of every result code, its unit text and the order in which the
// selection lists offer the codes.
//
// A result code is 0..100: 0..9 curves over crank angle, 10..50 and 75..87 per-cycle results (values in
// calc/result_values.h), 51..74 the slow-module inputs, 88..100 no quantity. The name of a code
// followed by a channel label names a result channel ("IMEP_" + "1").
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ignova {

constexpr int16_t kResultCodeCount = 101;  // codes 0..100

// Position p of the selection lists -> the code offered there, or -1 for an empty position. Positions
// 0..9 are the curve kinds, 10..100 the per-cycle results, the slow-module inputs and the codes without
// a name. Built by InitResultKindTable.
std::array<int16_t, kResultCodeCount>& ResultKindOrder();

// Rebuilds MessParameter().ResultNames (0..100) and ResultKindOrder from the text table in force,
// enables the "m_Acquilon" menu entry and, when `logTable` is not 0, writes one line per code to the
// program log: the code, a TAB, its name, a TAB and the code at that position.
void InitResultKindTable(int16_t logTable);

// The unit text of a code (empty for codes without a unit and for codes outside 1..81); text ids are
// looked up on every call, so units follow the language.
std::string GetResultUnit(int16_t code);

// The label of a channel (1-based) in result names: its cylinder number when the channel is wired to a
// cylinder, otherwise the channel number. A channel outside the channel arrays raises Error 9.
std::string CylinderLabel(int16_t channel);

}  // namespace ignova
