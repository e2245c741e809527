/*
 * Builds the name table and the list order of the result codes from one constant table, and
 * answers queries for unit texts and cylinder labels. InitResultKindTable has to run before the
 * order is usable; until then each position reads -1. The names are kept in MessParameter() and
 * the order in a function-local static, so a rebuild replaces them in place for whoever reads them
 * next. Units and labels are worked out per call and do not depend on that build.
 */
#include "calc/result_kinds.h"

#include "calc/calc_hooks.h"
#include "params/parameter_records.h"
#include "shell/log.h"
#include "shell/texts.h"

#include <string_view>

namespace ignova {

namespace {

struct KindEntry {
  int16_t code;
  int32_t nameId;    // text id of the name
  // A position of -1 keeps a code out of the lists, since InitResultKindTable skips negative
  // positions.
  int16_t position;  // position in the selection lists
};

// Every named code with its text id and list position. Code 8 (a reserved curve kind) has no name but
// keeps its position; code 30 ("AddChnAve_") has a name but no position.
constexpr KindEntry kKinds[] = {
    {0, 61101, 1},   {1, 61102, 2},   {2, 61103, 3},   {3, 61104, 4},   {4, 61105, 5},   {5, 61106, 6},
    {6, 61107, 7},   {7, 61100, 0},   {8, 0, 8},       {9, 61109, 9},   {10, 61111, 11}, {11, 61112, 12},
    {12, 61115, 15}, {13, 61120, 20}, {14, 61127, 31}, {15, 61138, 42}, {16, 61132, 36}, {17, 61121, 21},
    {18, 61122, 22}, {19, 61123, 23}, {20, 61124, 24}, {21, 61128, 32}, {22, 61129, 33}, {23, 61130, 34},
    {24, 61131, 35}, {25, 61133, 37}, {26, 61134, 38}, {27, 61135, 39}, {28, 61136, 40}, {29, 61137, 41},
    {30, 61149, -1}, {31, 61113, 13}, {32, 61114, 14}, {33, 61143, 48}, {34, 61144, 49}, {35, 61145, 50},
    {36, 61146, 51}, {37, 61116, 16}, {38, 61117, 17}, {39, 61118, 18}, {40, 61110, 10}, {41, 61125, 28},
    {42, 61126, 29}, {43, 61139, 43}, {44, 61140, 44}, {45, 61141, 45}, {46, 61142, 46}, {47, 61119, 19},
    {48, 61147, 55}, {49, 61148, 56}, {50, 61155, 25}, {75, 61150, 52}, {76, 61151, 53}, {77, 61152, 54},
    {78, 61153, 47}, {79, 61154, 30}, {80, 61156, 26}, {81, 61157, 27},
};

constexpr int16_t kSlowModuleCount = 24;       // codes 51..74, "SLMMOD1".."SLMMOD24"
constexpr int16_t kFirstUnnamedSummary = 82;   // codes 82..100 stand at their own position

// A whole number as the log writes it: one place reserved for the sign (" 5", "-1").
std::string SignedField(int32_t v) { return (v >= 0 ? " " : "") + std::to_string(v); }

}  // namespace

std::array<int16_t, kResultCodeCount>& ResultKindOrder() {
  // The initialiser runs once, on the first call, so a reader that comes before
  // InitResultKindTable finds empty positions and not code 0.
  static std::array<int16_t, kResultCodeCount> order = [] {
    std::array<int16_t, kResultCodeCount> a{};
    a.fill(-1);
    return a;
  }();
  return order;
}

void InitResultKindTable(int16_t logTable) {
  BoundedArray<std::string>& names = MessParameter().ResultNames;
  std::array<int16_t, kResultCodeCount>& order = ResultKindOrder();
  names.ReDim(0, kResultCodeCount - 1);
  // Clearing first leaves -1 wherever nothing is written below; with the present table that is
  // position 57 alone.
  order.fill(-1);

  for (const KindEntry& k : kKinds) {
    if (k.nameId != 0) names[k.code] = GetText(k.nameId);
    if (k.position >= 0) order[k.position] = k.code;
  }
  // Module i takes code 50 + i and position 57 + i: module 1 is code 51 at position 58, module 24
  // is code 74 at position 81, directly before the codes from 82 up.
  for (int16_t i = 1; i <= kSlowModuleCount; ++i) {
    names[50 + i] = "SLMMOD" + std::to_string(i);
    order[57 + i] = static_cast<int16_t>(50 + i);
  }
  CalcHooks().enableAcquilonMenu();
  for (int16_t code = kFirstUnnamedSummary; code < kResultCodeCount; ++code) order[code] = code;

  if (logTable != 0) {
    for (int16_t i = 0; i < kResultCodeCount; ++i) {
      WriteLog(SignedField(i) + "\t" + names[i] + "\t" + SignedField(order[i]), "ModResultKinds", -1);
    }
  }
}

std::string GetResultUnit(int16_t code) {
  switch (code) {
    case 1:
    case 31:
      return GetText(40);
    case 2:
    case 29:
    case 45:
    case 46:
      return GetText(41);
    case 3:
      return GetText(42);
    case 4:
    case 5:
      return GetText(43);
    case 6:
      return GetText(44);
    case 7:
    case 40:
      return GetText(47);
    case 11: case 13: case 15: case 17: case 18: case 19: case 20: case 32: case 37: case 38:
    case 39: case 41: case 42: case 47: case 48: case 49: case 50: case 80: case 81:
      return GetText(45);
    // Codes 75 to 79 return fixed symbols, so these units do not change with the language.
    case 75:
      return "J";
    case 76:
      return "kW";
    case 77:
      return "Nm";
    case 78:
    case 79:
      return "-";
    default:
      return {};
  }
}

std::string CylinderLabel(int16_t channel) {
  // The array is indexed from 0 and holds 0-based cylinders, a negative entry meaning none.
  // Channel 3 with entry 0 is labelled "1", with entry -1 it is labelled "3".
  const int16_t cylinder = MotorGeometry().CylinderOfChannel[channel - 1];
  return std::to_string(cylinder >= 0 ? cylinder + 1 : channel);
}

}  // namespace ignova
