// The parameter set the result-output settings are tested on: a program folder of its own, two cylinder
// channels wired to cylinders 1 and 2 of four channels, and the result kinds in their default texts.
#pragma once

#include "calc/result_kinds.h"
#include "params/parameter_records.h"
#include "shell/program.h"
#include "shell/texts.h"
#include "support/params_data_reset.h"
#include "support/temp_program_folder.h"

namespace ignova::test {

inline void SetUpTwoCylinderResults(const TempProgramFolder& folder) {
  InitDefaultTexts();
  ResetParameterSetData();
  Program().ProgramFolder = folder.path();
  Program().ProgIni = folder / "Ignova.ini";
  MotorData().CylinderCount = 2;
  MotorData().ChannelName = BoundedArray<std::string>(0, 3);
  MotorGeometry().CylinderOfChannel = BoundedArray<int16_t>(0, 3);
  for (int16_t c = 0; c < 4; ++c) MotorGeometry().CylinderOfChannel[c] = c;
  InitResultKindTable(0);
}

}  // namespace ignova::test
