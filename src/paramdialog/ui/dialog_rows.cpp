// Rebuilds of the channel, geometry and acquisition tables when a count that shapes them was applied.
// In their present form they leave the rows as the loading filled them.
#include "paramdialog/ui/parameter_dialog.h"

namespace ignova {

// Brings the channel rows to the cylinder and additional-channel counts.
void ParameterDialog::UpdateChannelRows() {}

// One geometry row per pump cylinder, else one row for all cylinders.
void ParameterDialog::UpdateGeometryRows() {}

// Brings the acquisition-channel rows to their count.
void ParameterDialog::UpdateAcqRows() {}

}  // namespace ignova
