// The option handlers: a calculation or measurement option changes what its settings enable and what the
// storable-cycles label shows, the zero-correction type shows its controls, and the engine type converts
// the clock pulses and the correction position between a 720° and a 360° cycle.
#include "paramdialog/dialog_state.h"
#include "paramdialog/option_rules.h"
#include "paramdialog/ui/parameter_dialog.h"

#include <QCheckBox>
#include <QComboBox>

#include <functional>
#include <utility>
#include <vector>

namespace ignova {

void ParameterDialog::ConnectOptionHandlers() {
  const auto enable = [this] { EnableControls(); };
  const auto maxCycles = [this] { UpdateMaxCycles(); };
  const auto both = [this] {
    EnableControls();
    UpdateMaxCycles();
  };
  const std::vector<std::pair<const char*, std::function<void()>>> boxes = {
      {"chkCalcxMEPs", enable},       {"chkDiff", maxCycles},           {"chkEnergieumsatzpunkte", both},
      {"ChkKlopferkennung", both},    {"ChkMaximalerAnstieg", maxCycles}, {"chkNullpunktkorrektur", enable},
      {"chkSimulation", enable},
  };
  for (const auto& [name, handler] : boxes) {
    if (auto* box = Control<QCheckBox>(name)) connect(box, &QCheckBox::toggled, this, [handler] { handler(); });
  }
  if (auto* medium = Control<QComboBox>("cmbMediumType")) {
    connect(medium, &QComboBox::currentIndexChanged, this, [this] { EnableControls(); });
  }
  if (auto* zero = Control<QComboBox>("cmbZeroCorrType")) {
    connect(zero, &QComboBox::currentIndexChanged, this, [this] { cmbZeroCorrType_Click(); });
  }
  if (auto* engine = Control<QComboBox>("CboMotortyp")) {
    connect(engine, &QComboBox::currentIndexChanged, this, [this] { CboMotortyp_Click(); });
  }
}

void ParameterDialog::cmbZeroCorrType_Click() {
  if (ParamDialog().DialogReady) UpdateZeroCorrControls(false);
}

// The fields refer to the cycle length of the engine type chosen now; the geometry rows are rebuilt while
// GeometryEngineType still names the type they were built for.
void ParameterDialog::CboMotortyp_Click() {
  ParamDialogState& s = ParamDialog();
  if (!s.DialogReady) return;
  const int engineType = ListIndex("CboMotortyp");
  const EngineTypeFields before{FieldText("txtCDMCount"), FieldText("txtManDriftPos"), s.FieldDegreesPerCycle};
  const EngineTypeFields after = SwitchEngineType(before, engineType);
  if (after.degreesPerCycle != before.degreesPerCycle) {
    SetFieldText("txtCDMCount", after.clockPulses);
    SetFieldText("txtManDriftPos", after.correctionPos);
    s.FieldDegreesPerCycle = static_cast<int16_t>(after.degreesPerCycle);
  }
  UpdateGeometryRows();
  SensorArea().SensorType_Click();
  EnableControls();
  s.GeometryEngineType = static_cast<int16_t>(engineType);
}

}  // namespace ignova
