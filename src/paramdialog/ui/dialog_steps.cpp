// Steps that the opening sequence and OK call at fixed points, kept apart from the frame so that the
// page logic that fills them stays in files of its own. In their present form they leave the controls as
// the loading filled them, OK's check-and-store is in dialog_ok.cpp.
#include "paramdialog/ui/parameter_dialog.h"

namespace ignova {

// Fills the reference-cylinder list with 1 to the cylinder count (the loading has filled it already).
void ParameterDialog::UpdateReferenceCylinderList() {}

// Brings the injection rows in line with the additional channels.
void ParameterDialog::UpdateSOIRows() {}

// Rebuilds the zero-correction channel list and the controls of the correction type.
void ParameterDialog::UpdateZeroCorrControls(bool /*quiet*/) {}

// Enables and shows the controls that depend on options, hardware, engine type and sensor.
void ParameterDialog::EnableControls() {}

// Rewrites the label of the cycles that fit into memory.
void ParameterDialog::UpdateMaxCycles() {}

}  // namespace ignova
