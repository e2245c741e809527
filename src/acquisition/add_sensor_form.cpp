/*
 * Turns the texts typed into the add-sensor dialog into a sensor definition. The checks and the
 * conversion share the same trimming, number reading and section rule, so what was checked is what
 * gets stored. OK collects the problems first and builds and appends the definition only when
 * there are none.
 */
#include "acquisition/add_sensor_form.h"

#include "acquisition/acquisition_hooks.h"
#include "acquisition/sensors_ini.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <cmath>
#include <limits>

namespace ignova {
namespace {

constexpr int32_t kNameNotValidText = 64350;

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A count as typed: its leading number (with "," read as "."), rounded to a whole number.
int32_t Count(const std::string& text) {
  // "2,6" is read as 2.6 and becomes 3. The limits are applied before the cast, because converting
  // a double outside the int32_t range is undefined.
  const double value = std::nearbyint(ParseNumber(std::string_view(text)));
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

std::string ProposedSensorName() {
  // Ends at the first gap: with numbers 1 and 3 taken, it proposes 2.
  for (int i = 1;; ++i) {
    std::string name = "New sensor " + std::to_string(i);
    if (!SensorExists(name)) return name;
  }
}

std::string TeethCaption(int type, int section) {
  return type == kAddMissingTeeth ? "# of normal teeth " + std::to_string(section + 1) : "# of normal teeth";
}

std::string HoleCaption(int type, int section) {
  return type == kAddMissingTeeth ? "# of missing teeth " + std::to_string(section + 1) : "# of double teeth";
}

bool SectionShown(const AddSensorForm& form, int section) {
  // The form's value is one less than the number of sections, so 0 shows only the first and 2
  // shows all three.
  if (form.type == kAddMissingTeeth) return section <= form.sections;
  return form.type == kAddDoubleTeeth && section == 0;
}

std::string AddSensorProblems(const AddSensorForm& form) {
  std::string m;
  const auto line = [&m](const std::string& text) { m += text + "\r"; };
  const std::string name = Trimmed(form.name);
  // A duplicate name is tested first, so the name adds at most one line.
  if (SensorExists(name)) {
    line("The sensor name '" + name + "' exists already. please chose a different name.");
  } else if (!SensorNameProblem(name).empty()) {
    line(GetText(kNameNotValidText, name));
  }
  // An encoder has no tooth counts, so only the name can be refused.
  if (form.type == kAddEncoder) return m;
  for (int section = 0; section < 3; ++section) {
    // Hidden sections are skipped, so text left in them cannot block OK.
    if (!SectionShown(form, section)) continue;
    const size_t s = static_cast<size_t>(section);
    if (Count(form.teeth[s]) <= 0) line("'" + TeethCaption(form.type, section) + "' must be > 0.");
    if (Count(form.holes[s]) <= 0) {
      // The first missing-teeth line stands without quotes, as the dialog has always written it.
      const bool quoted = !(form.type == kAddMissingTeeth && section == 0);
      const std::string caption = HoleCaption(form.type, section);
      line((quoted ? "'" + caption + "'" : caption) + " must be > 0.");
    }
  }
  return m;
}

SensorDef NewSensorDefinition(const AddSensorForm& form) {
  SensorDef d;
  d.Name = Trimmed(form.name);
  // A type that is neither double teeth nor encoder ends up as missing teeth.
  d.Mode = form.type == kAddDoubleTeeth ? kSensorDoubleTeeth : form.type == kAddEncoder ? kSensorEncoder : kSensorMissingTeeth;
  // The pointers let one loop fill the numbered fields. Sections that are not shown keep the
  // defaults of SensorDef.
  std::array<int32_t*, 3> teeth = {&d.CA_Teeth1, &d.CA_Teeth2, &d.CA_Teeth3};
  std::array<int32_t*, 3> holes = {&d.CA_Hole1, &d.CA_Hole2, &d.CA_Hole3};
  for (size_t s = 0; s < 3; ++s) {
    if (form.type == kAddEncoder || !SectionShown(form, static_cast<int>(s))) continue;
    *teeth[s] = Count(form.teeth[s]);
    *holes[s] = Count(form.holes[s]);
  }
  d.Source = 0;
  d.Edge = 0;
  d.Filter = 0;
  d.CA_Hystersis = 0;
  d.CDM_Trg_Edge = 0;
  d.Encoder_Mode = 0;
  d.Weigthing_Alpha = 8;
  d.Weigthing_Beta = 16;
  // Taken from the parameter set at the moment the sensor is created.
  d.CdmCount = AcqHooks().CdmPerCycle();
  d.CDM_Multiplier = 0;
  d.CDM_Divider = 1;
  return d;
}

bool AddSensorOk(const AddSensorForm& form) {
  const std::string problems = AddSensorProblems(form);
  if (!problems.empty()) {
    MsgBox(problems, MsgButtons::Ok);
    return false;
  }
  std::string problem;
  // Appending can still fail after the checks passed; its own message is then shown and the dialog
  // stays open.
  if (!AddSensor(NewSensorDefinition(form), &problem)) {
    MsgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
  }
  return true;
}

}  // namespace ignova
