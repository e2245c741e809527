// frmAddSensor as values: the proposed name, the checks of OK and the definition it appends.
#pragma once

#include "acquisition/sensor_table.h"

#include <array>
#include <string>

namespace ignova {

enum AddSensorType : int { kAddMissingTeeth = 0, kAddDoubleTeeth = 1, kAddEncoder = 2 };

struct AddSensorForm {
  std::string name;
  int type = kAddMissingTeeth;
  int sections = 0;  // number of flywheel sections less one
  std::array<std::string, 3> teeth{"0", "0", "0"};
  std::array<std::string, 3> holes{"0", "0", "0"};
};

// "New sensor " + the first number from 1 whose name the table does not hold.
std::string ProposedSensorName();

// The captions of section `section` (0..2) for a sensor type.
std::string TeethCaption(int type, int section);
std::string HoleCaption(int type, int section);
// Which count sections the form shows for its type and section count.
bool SectionShown(const AddSensorForm& form, int section);

// The lines OK refuses the form with, each ended by a carriage return; empty when it may be added.
std::string AddSensorProblems(const AddSensorForm& form);
// The definition the form describes (name trimmed, counts rounded, the fixed settings of a new sensor).
SensorDef NewSensorDefinition(const AddSensorForm& form);

// OK: refuses the form in a message box, or appends the definition to the table and "Sensors.ini".
// True when the dialog may close.
bool AddSensorOk(const AddSensorForm& form);

}  // namespace ignova
