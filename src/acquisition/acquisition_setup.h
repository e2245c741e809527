// The acquisition set-up (the rack, or the acquisition software's set-up) carried inside parameter
// files, and the acquisition software's hardware settings kept in step with the analyser's own: its A/D
// card type, the module port, and the check that both programs do not claim the same card.
#pragma once

#include <cstdint>
#include <string>

namespace ignova {

// Link active: the software saves its set-up into `file` (empty: AQSetupFile()).
void AQSaveSetup(const std::string& file = {});
// Link active: the software stops and loads its set-up from `file` (empty: AQSetupFile()).
void AQLoadModuleSetup(const std::string& file = {});

// MotorData().AQSetupBlob = the bytes of the current set-up, saved for the purpose by the software (link
// active) or the rack control. A set-up file that is missing, empty or cannot be read whole throws an
// Error naming the file, and the blob keeps its bytes.
void ReadAcquisitionSetup();

// Writes MotorData().AQSetupBlob (an empty one counts as none) back into the owning component and loads
// it there, with progress "load and set TolvModules"; then the fast channels take over its scaling.
// `useSoftware` is forced false while the link is inactive. `wait`: wait for the rack to apply it.
void StoreAcquisitionSetup(bool wait, bool& useSoftware);

// Link active: hands the A/D card `typeCode` (the software's code) with `channels` to the software when
// its "Setup6.ini" DaqType differs, or always with `force`.
void AQChangeADType(int16_t typeCode, int16_t channels, bool force);
// Link active: the software's module port, "1".."4" or "0" for none.
void AQChangeCOM(const std::string& port);
// Passes the analyser's module port settings to the rack control and, with the link active, the port to
// the software.
void SetAcquisitionComPort();
// False when the software's "Setup6.ini" claims the analyser's A/D card. Shows nothing.
bool AQDaqTypeCheckOk(bool showMessage);

}  // namespace ignova
