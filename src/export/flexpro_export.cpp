/*
 * Writes an export run into a FlexPro database through automation calls on a helper object, a
 * database object and one object per signal. Prepare opens the database, the pass and write steps
 * fill it, and Finish or Abandon lets the objects go through Release. Once the database has been
 * created, calls pass through Call, which puts a failure to the user on the spot, so that calls
 * already completed are not made again. A signal is created at its column's first cycle in a pass
 * and extended at later ones, with states_ keeping track.
 */
#include "export/flexpro_export.h"

#include "export/export_header.h"
#include "export/export_text.h"
#include "params/cycle_records.h"
#include "params/global_header.h"
#include "params/parameter_records.h"
#include "params/project_record.h"
#include "platform/flexpro/flexpro_access.h"
#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/log.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <array>
#include <charconv>

namespace ignova {
namespace {

CallValue Text(const std::string& s) { return CallValue::Text(s); }
CallValue Bool(bool b) { return CallValue::Bool(b); }
CallValue Int(int16_t i) { return CallValue::Int16(i); }

// The shortest text of a number: of the 32-bit float for a single, of the double otherwise.
std::string NumberText(const Variant& v) {
  // Formatting the float itself keeps its short form: a single 0.1 gives "0.1", while the same
  // value widened to double would give "0.10000000149011612".
  if (const float* f = v.FloatIf()) return SingleToText(*f);
  const double d = v.NumberOr(0);
  std::array<char, 32> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), d);
  return std::string(buf.data(), res.ptr);
}

std::string FormulaNumber(const Variant& v) { return CommaToPoint(NumberText(v)); }

// A project value as text: a text as it is, a number in its plain decimal form, empty as "".
std::string ProjectText(const Variant& v) {
  if (const std::string* t = v.TextIf()) return *t;
  if (v.IsNumeric()) return NumberText(v);
  return {};
}

// Between calls signals_ and states_ belong together: index k stands for column k + 1 of the
// current pass. Both are sized for all entries in Prepare, used from index 0 again in the second
// pass and cleared by EndPass in between.
class FlexProWriter : public ExportWriter {
 public:
  bool Prepare(ExportRun& run) override {
    file_ = *run.fileName;
    try {
      helper_ = CreateFlexProAccessHelper();
    } catch (const FlexProError&) {
      MsgBox(GetText(7019), MsgButtons::Ok, MsgIcon::None, GetText(7020));
      return false;
    }
    try {
      helper_->Invoke("CreateDatabase", {Text(file_), Int(10)});
    } catch (const FlexProError&) {
      ReportCannotCreate(file_);
      Release();
      return false;
    }
    // From here on a failure goes to the run's error handler, which has told the user when it ends the run.
    try {
      // Either way of giving up leaves db_ null: Ignore returns null, and any answer but Retry and
      // Ignore throws, which is caught here because Prepare reports failure by its result. The
      // test below then serves both cases.
      db_ = Call(*helper_, "GetDatabaseAccess", {Text(file_), Text(""), Int(1)});
    } catch (const ExportAbandoned&) {
    }
    if (db_ == nullptr) {
      Release();
      return false;
    }
    signals_.clear();
    signals_.resize(run.entries.size());
    states_.assign(run.entries.size(), 0);
    return true;
  }

  void BeginPass(ExportRun& run) override {
    const std::string name = run.pass == 0 ? "DATA1" : "DATA2";
    Call("CreateFolder", {Text(name), Text("\\"), Text(GetText(run.pass == 0 ? 5004 : 5008)), Bool(true)});
    // From here on the folder is a full path, "\DATA1" or "\DATA2". WriteRows appends a backslash
    // and the signal name to it, and SignalArgs passes it as the parent, so BeginPass has to run
    // before the first row of a pass.
    folder_[run.pass] = "\\" + name;
  }

  // Each value becomes a formula in the database. The text handed to Formula is formula source:
  // words must go through FormulaString to be quoted, and numbers through FormulaNumber so that
  // they carry a decimal point. Program line, description and record time are written for every
  // run, the rest for a header export.
  void WriteHeader(ExportRun& run) override {
    Formula("Exported from", "\\", "", "", FormulaString(ProgramLine()));
    Formula("Export-" + GetText(5013), "\\", "", "", FormulaString(run.description));
    Formula(GetText(10045), "\\", "", "", FormulaString(RecordTimeText(GlobalHeader().RecordTime)));
    if (!run.headerExport) return;
    // The cast back to single makes NumberText choose the short single-precision form.
    Formula(GetText(40017), "\\", "", GetText(45), FormulaNumber(Variant(static_cast<float>(ExportResolution()))));
    Formula("N_" + GetText(61045), "\\", "", GetText(47), FormulaNumber(CycleAt(MessParameter().ScopeBuffer).Speed));
    Formula(GetText(61120) + "x", "\\", "", "%", FormulaNumber(MessParameter().BurnPointPercent));
    WriteEngineParameters();
    WriteGlobalHeader();
    if (Settings().ShowZEL) WriteProject();
  }

  // Writes one cycle, or the single value per column of pass 1, to the signals. Column 0 gets no
  // signal of its own; in pass 0 it is reduced to a start and a step that go along with the
  // creation of each signal.
  void WriteRows(ExportRun& run) override {
    const ValueTable& t = run.table;
    const int32_t last = run.pass == 0 ? t.LastRow() : 0;
    float start = 1.0F;
    float step = 1.0F;
    int16_t segment = 0;
    if (run.pass == 0) {
      start = static_cast<float>(t.At(0, 0));
      // The first two samples stand for the whole axis: -360 and -359.5 give start -360 and step
      // 0.5. A single sample has no distance to measure, so the step stays 1.
      step = last >= 1 ? static_cast<float>(t.At(0, 1) - t.At(0, 0)) : 1.0F;
      // The samples of one cycle, last row index plus one: rows 0 to 1439 give 1440. It stays 0
      // when the cycles are not exported one by one.
      if (run.cycleByCycle && !run.averageOnly) segment = static_cast<int16_t>(last + 1);
    }
    for (int32_t c = 1; c < t.ColumnCount(); ++c) {
      const size_t k = static_cast<size_t>(c - 1);
      const std::string name = "Signal" + std::to_string(run.pass + 1) + "_" + std::to_string(c);
      // State 0 creates the signal and state 1, the second cycle, reopens it by its path for
      // appending. From state 2 on the object from that call is used again, so a third cycle needs
      // just the Write.
      if (states_[k] == 0) {
        signals_[k] = Call("CreateSignal", SignalArgs(run, name, c, segment, start, step));
      } else if (states_[k] == 1) {
        signals_[k] = Call("AppendToSignal", {Text(folder_[run.pass] + "\\" + name), Bool(true), Int(3), Int(3),
                                              Int(11), Int(-1), Int(0)});
      }
      ++states_[k];
      // A signal whose creation was ignored has nothing to write to.
      if (signals_[k] == nullptr) continue;
      // In pass 1 last is 0, so the vector holds the one result of this cycle.
      std::vector<float> values(static_cast<size_t>(last + 1));
      for (int32_t r = 0; r <= last; ++r) values[static_cast<size_t>(r)] = static_cast<float>(t.At(c, r));
      Call(*signals_[k], "Write", {CallValue::Singles(std::move(values)), CallValue::Null()});
    }
  }

  // The second pass numbers its columns from 1 again and so reuses the same indexes. Without the
  // reset its first cycle would append to signals of DATA2 that have not been created.
  void EndPass(ExportRun&) override {
    for (auto& s : signals_) s.reset();
    std::fill(states_.begin(), states_.end(), 0);
  }

  bool Finish(ExportRun&) override {
    // The outcome of the export is known only after the objects are released, so the failure is
    // reported from here.
    if (Release()) return true;
    ReportCannotCreate(file_);
    return false;
  }

  void Abandon(ExportRun&) override { Release(); }

 private:
  // A server call of the run. A failure goes to the run's error handler for this call alone: Retry makes
  // the call again, Ignore goes on after it (nothing comes back), any other answer ends the run. Repeating
  // the whole step instead would make its earlier calls twice (formulas and signal values written twice).
  static std::unique_ptr<FlexProAutomation> Call(FlexProAutomation& target, const std::string& member,
                                                 const std::vector<CallValue>& args) {
    for (;;) {
      try {
        return target.Invoke(member, args);
      } catch (const FlexProError& e) {
        // The status display is taken away before the question about the failure appears.
        HideStatus();
        const int16_t answer = HandleError(kExportSource, err::kUnexpected, e.what());
        if (answer == MsgIgnore) return nullptr;
        if (answer != MsgRetry) throw ExportAbandoned{};
      }
    }
  }
  std::unique_ptr<FlexProAutomation> Call(const std::string& member, const std::vector<CallValue>& args) {
    return Call(*db_, member, args);
  }

  void Formula(const std::string& name, const std::string& parent, const std::string& description,
               const std::string& unit, const std::string& text) {
    // The arguments go by position, 18 in all: eight here, five empty texts for 9 to 13, then the
    // program's name, three numbers and the formula source last. Inserting or dropping one shifts
    // everything behind it.
    std::vector<CallValue> args = {Text(name), Text(parent), Bool(true), Text(""), Text(description), Text(""),
                                   Text(""), Text(unit)};
    for (int i = 9; i <= 13; ++i) args.push_back(Text(""));
    args.push_back(Text("Ignova"));
    args.push_back(Int(0));
    args.push_back(Int(1));
    args.push_back(Int(2));
    args.push_back(Text(text));
    Call("CreateFormula", std::move(args));
  }

  // Builds the 23 positional arguments of CreateSignal. Name and unit of column c stand next to
  // those of column 0, which describe the axis; start and step come last.
  std::vector<CallValue> SignalArgs(const ExportRun& run, const std::string& name, int32_t c, int16_t segment,
                                    float start, float step) const {
    const ValueTable& t = run.table;
    std::vector<CallValue> args = {Text(name), Text(folder_[run.pass]), Bool(true), Text(""),
                                   Text(t.names[static_cast<size_t>(c)]), Text(t.names[0]), Text(""),
                                   Text(t.units[static_cast<size_t>(c)]), Text(t.units[0])};
    for (int i = 10; i <= 14; ++i) args.push_back(Text(""));
    args.push_back(Text("Ignova"));
    // The same 3, 3 and 11 are passed to AppendToSignal in WriteRows.
    args.push_back(Int(3));
    args.push_back(Int(3));
    args.push_back(Int(11));
    args.push_back(Int(segment));
    args.push_back(Int(0));
    args.push_back(Bool(false));
    args.push_back(CallValue::Single(start));
    args.push_back(CallValue::Single(step));
    return args;
  }

  void WriteEngineParameters() {
    Call("CreateFolder", {Text("ENGINEPARAMETER"), Text("\\"), Text("engine geometry"), Bool(true)});
    const std::string parent = "\\ENGINEPARAMETER";
    const bool pump = IsPumpEngine();
    const int32_t cylinders = pump ? MotorData().CylinderCount : 1;
    // Must match the length of the list CylinderGeometry returns for the same pump flag, since the
    // list is indexed without a check.
    const size_t quantities = pump ? 6 : 5;
    for (size_t q = 0; q < quantities; ++q) {
      std::string text;
      int32_t titleId = 0;
      for (int32_t c = 0; c < cylinders; ++c) {
        const GeometryValue g = CylinderGeometry(c, pump)[q];
        titleId = g.titleId;
        if (c > 0) text += ",";
        // The comma is the separator between cylinders, so the numbers themselves must use a
        // point.
        text += CommaToPoint(SingleToText(static_cast<float>(g.value)));
      }
      // A pump lists its cylinders in braces: bores of 100 and 120 become "{100,120}". Other
      // engines give the plain number of cylinder 0.
      if (pump) text = "{" + text + "}";
      std::string name;
      std::string unit;
      SplitNameUnit(GetText(titleId), name, unit);
      Formula(name, parent, "", unit, text);
    }
  }

  void WriteGlobalHeader() {
    Call("CreateFolder", {Text("HEADER"), Text("\\"), Text("Global Header"), Bool(true)});
    int i = 0;
    for (const GlobalHeaderEntry& e : ExportedHeaderEntries()) {
      const std::string& value = EntryValue(e);
      // A numeric entry is stored as a number, so "3,14" becomes 3.14. Anything else, such as "12
      // mm", becomes a quoted string constant.
      const std::string text = IsNumericText(value) ? CommaToPoint(value) : FormulaString(value);
      Formula("HeaderLine" + std::to_string(++i), "\\HEADER", e.Description, e.Unit, text);
    }
  }

  // Project values are written as string constants even when they are numbers. A per-cylinder
  // array gives four formulas with the numbers 1 to 4 added to the name, so Cyl_CE yields Cyl_CE1
  // to Cyl_CE4.
  void WriteProject() {
    Call("CreateFolder", {Text("PROJECT"), Text("\\"), Text("ZEL Project"), Bool(true)});
    const ZELProjectRecord& p = ZELProject();
    const std::string parent = "\\PROJECT";
    Formula("Filename", parent, "", "", FormulaString(file_));
    const auto single = [&](const char* name, const Variant& v) {
      Formula(name, parent, "ZELProject", "", FormulaString(ProjectText(v)));
    };
    const auto perCylinder = [&](const char* name, const ProjectCylinderArray& a) {
      for (size_t n = 1; n <= 4; ++n) {
        Formula(std::string(name) + std::to_string(n), parent, "ZELProject", "", FormulaString(ProjectText(a[n - 1])));
      }
    };
    single("Build", p.Build);
    perCylinder("CapacityControl", p.CapacityControl);
    single("ComprDouble", p.ComprDouble);
    single("Compression", p.Compression);
    single("CompressionStages", p.CompressionStages);
    single("ComprSingle", p.ComprSingle);
    perCylinder("Cyl_CE", p.Cyl_CE);
    perCylinder("Cyl_HE", p.Cyl_HE);
    perCylinder("Cyl_RodDrop", p.Cyl_RodDrop);
    single("CylArrangement", p.CylArrangement);
    perCylinder("CylDiameter", p.CylDiameter);
    perCylinder("CylRodDiameter", p.CylRodDiameter);
    perCylinder("CylStroke", p.CylStroke);
    perCylinder("CylStrokePerHour_CE", p.CylStrokePerHour_CE);
    perCylinder("CylStrokePerHour_HE", p.CylStrokePerHour_HE);
    single("DriverType", p.DriverType);
    single("Manufactor", p.Manufactor);
    single("Model", p.Model);
    single("MolWeight", p.MolWeight);
    single("NoOfCyl", p.NoOfCyl);
    perCylinder("NoOfValvesDischarge", p.NoOfValvesDischarge);
    perCylinder("NoOfValvesSuction", p.NoOfValvesSuction);
    single("OverallFlow", p.OverallFlow);
    single("P_Ratio1", p.P_Ratio1);
    single("P_Ratio2", p.P_Ratio2);
    single("Plant", p.Plant);
    perCylinder("RATED_DISCHARGE_Max", p.RATED_DISCHARGE_Max);
    perCylinder("RATED_DISCHARGE_Min", p.RATED_DISCHARGE_Min);
    perCylinder("RATED_Ratio", p.RATED_Ratio);
    perCylinder("SuctionMax", p.SuctionMax);
    perCylinder("SuctionMin", p.SuctionMin);
    single("RatedSpeed", p.RatedSpeed);
    single("Service", p.Service);
    perCylinder("VibSensor_Acc", p.VibSensor_Acc);
    perCylinder("VibSensor_Loc", p.VibSensor_Loc);
    perCylinder("VibSensor_Vel", p.VibSensor_Vel);
  }

  // Releasing the objects ends the session; the stand-in writes its journal, which stands for the
  // database, then. False when it could not be written: the export has no file (or only an older one).
  bool Release() {
    // Signals go first, then the database, then the helper, so that nothing obtained from an
    // object outlives it.
    for (auto& s : signals_) s.reset();
    db_.reset();
    // A second call finds no helper and returns true without repeating a message.
    if (helper_ == nullptr) return true;
    helper_.reset();
    const FlexProAccessStandIn& standIn = FlexProAccess();
    if (!standIn.lastJournalPath) return true;
    const std::string journal = standIn.lastJournalPath->string();
    if (!standIn.lastWriteError.empty()) {
      const std::string message = GetText(64907, journal, SystemReasonOf(standIn.lastWriteError));
      WriteLog(message, kExportSource, err::kFileIo);
      AddMessage(message, true);
      return false;
    }
    AddMessage(GetText(64650) + journal, true);
    return true;
  }

  std::string file_;
  std::unique_ptr<FlexProAutomation> helper_;
  std::unique_ptr<FlexProAutomation> db_;
  std::vector<std::unique_ptr<FlexProAutomation>> signals_;
  std::vector<int> states_;
  std::array<std::string, 2> folder_ = {"DATA1", "DATA2"};
};

}  // namespace

std::string FormulaString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    out += c;
    // 5" pipe becomes "5"" pipe", so the inner quote does not end the constant.
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::unique_ptr<ExportWriter> MakeFlexProWriter() { return std::make_unique<FlexProWriter>(); }

}  // namespace ignova
