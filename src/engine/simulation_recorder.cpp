/*
 * Records cycles of a live scope run into a simulation file and converts sample blocks between the
 * engine's matrix and the table form of the file. SaveBinData settles everything that can refuse
 * the recording, starts the run and hands the open file to Record, which writes a head and then
 * one block for each cycle that NextCycle polls from the driver. The file is committed only when
 * all blocks were written. BlockOfRawTable is the way back, used when a tick replays a stored row.
 */
#include "engine/simulation_recorder.h"

#include "engine/hardware_limits.h"
#include "engine/messen.h"
#include "engine/run_control.h"
#include "engine/run_hooks.h"

#include "params/parameter_records.h"
#include "params/simulation_file.h"
#include "params/unsaved_data.h"
#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/events.h"
#include "shell/program_settings.h"
#include "shell/progress.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <chrono>
#include <optional>

namespace ignova {
namespace {

constexpr char kSource[] = "ModCommon SaveBinData";
constexpr char kRecordMode[] = "RecordSimulationData";

// The driver's next completed cycle after `previous`; nothing when none came within `timeoutMs`.
std::optional<NornRead> NextCycle(NornDriver& driver, const std::optional<int32_t>& previous, int32_t timeoutMs) {
  // The time limit applies to each cycle, not to the whole recording, and a steady clock keeps
  // changes of the system time out of it. The driver is read at least once, even with a limit of
  // 0.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    NornRead read = driver.ReadCycle();
    const bool completed = read.status > 0 && !read.block.Empty() && read.count != kRecordingComplete;
    // Any count other than the last one is new, also a smaller one after the driver has begun to
    // count afresh. Without a previous count the first completed cycle is taken.
    if (completed && (!previous || read.count != *previous)) return read;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (waited.count() > timeoutMs) return std::nullopt;
    LetMessagesRun();
    WaitMs(1);
  }
}

// A write that fails (a full disk) cannot be retried into the same file: the recording ends there.
enum class Outcome { Complete, TimedOut, Abandoned, WriteFailed };

Outcome Record(ClsMessen& engine, WholeFileWriter& file, int32_t timeoutMs) {
  if (!file.Write(EncodeSimulationHead(MotorData(), MessParameter()))) return Outcome::WriteFailed;
  // The number of blocks is read once, so it stays fixed while messages run during the recording.
  const int32_t n = MessParameter().ScopeBuffer;
  QObject* owner = RunHook().mainWindow();
  std::optional<int32_t> previous;
  for (int32_t i = 0; i < n; ++i) {
    // The progress shows the blocks already done: with 50 blocks it goes from 0 to 98 in steps of
    // 2.
    ShowStatus(GetText(20), static_cast<double>(RoundHalfEven(100.0 / n * i)), owner);
    for (;;) {
      try {
        LetMessagesRun();
        const std::optional<NornRead> read = NextCycle(engine.Driver(), previous, timeoutMs);
        if (!read) return Outcome::TimedOut;
        // The count is noted before the block is built, so a failure in between makes the next
        // attempt wait for a newer cycle.
        previous = read->count;
        SimulationBlock block;
        block.cycleCounter = read->count;
        block.rawData = RawTableValue(RawTableOfBlock(read->block));
        // A missing previous block is stored as an empty value; BlocksPresent accepts that in a
        // replay.
        block.rawInfo = read->previous.Empty() ? Variant() : RawTableValue(RawTableOfBlock(read->previous));
        block.engineSpeed = read->speed;
        block.cycleStatus = read->status;
        if (!file.Write(EncodeSimulationBlock(block))) return Outcome::WriteFailed;
        break;
      } catch (const std::exception& e) {
        // Retry and Ignore read the next cycle for this block; a file always holds whole blocks.
        const int16_t answer = HandleError(kSource, e);
        if (answer != MsgRetry && answer != MsgIgnore) return Outcome::Abandoned;
      }
    }
  }
  return Outcome::Complete;
}

}  // namespace

BoundedArray<double> RawTableOfBlock(const Array2D& block) {
  BoundedArray<double> table;
  if (block.Empty()) return table;
  // ReDim2 takes upper bounds, not counts: a block of 2 rows and 1000 columns becomes (1, 999). An
  // empty block has returned before, as its bounds would be -1.
  table.ReDim2(static_cast<int32_t>(block.Rows()) - 1, static_cast<int32_t>(block.Columns()) - 1);
  for (size_t r = 0; r < block.Rows(); ++r) {
    for (size_t c = 0; c < block.Columns(); ++c) {
      table(static_cast<int32_t>(r), static_cast<int32_t>(c)) = block(r, c);
    }
  }
  return table;
}

Array2D BlockOfRawTable(const BoundedArray<double>& table) {
  if (table.empty() || table.Rank() != 2) return {};
  const auto rows = static_cast<size_t>(table.Count(0));
  const auto columns = static_cast<size_t>(table.Count(1));
  Array2D block(rows, columns);
  const std::vector<double>& values = table.values();
  // The table keeps the channel index fastest.
  for (size_t c = 0; c < columns; ++c) {
    // With 2 rows, the element of row 1 and column 3 is at 1 + 3 * 2 = 7.
    for (size_t r = 0; r < rows; ++r) block(r, c) = values[r + c * rows];
  }
  return block;
}

void SaveBinData(int32_t timeoutMs) {
  if (SimulationMode()) {
    MsgBox(GetText(6015), MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  // The recording run empties the cycle buffer: measured cycles not stored yet are offered first.
  if (!OfferToStoreUnsavedData()) return;
  FileDialogRequest request;
  request.save = true;
  request.folder = Settings().DataPath;
  request.filter = GetText(12) + "|*.cas";
  request.defaultExtension = "cas";
  const std::optional<std::filesystem::path> chosen = UI().ChooseFile(request);
  if (!chosen) return;

  WholeFileWriter file;
  // The file is opened before the run starts, so a path that cannot be written leaves the cycle
  // buffer as it is.
  if (!file.Open(*chosen)) {
    MsgBox("Can't create file " + chosen->string() + ": " + file.ErrorText(), MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  ClsMessen& engine = Messen();
  engine.StartScope(Variant(kRecordMode));
  if (!engine.Run().Armed) {
    // The start was refused and has told the user why.
    file.Cancel();
    return;
  }

  // This start value holds if Record throws, so the file is then cancelled and not committed.
  Outcome outcome = Outcome::Abandoned;
  try {
    outcome = Record(engine, file, timeoutMs);
  } catch (const std::exception& e) {
    HandleError(kSource, e);
  }
  QObject* owner = RunHook().mainWindow();
  if (outcome == Outcome::Complete || outcome == Outcome::WriteFailed) {
    // After a failed write the commit is not even tried; a failed commit gives the same message.
    if (outcome == Outcome::WriteFailed || !file.Commit()) {
      HideStatus(owner);
      MsgBox("Can't create file " + chosen->string() + ": " + file.ErrorText(), MsgButtons::Ok, MsgIcon::Exclamation);
    }
  } else {
    file.Cancel();
    if (outcome == Outcome::TimedOut) {
      HideStatus(owner);
      MsgBox(GetText(6016), MsgButtons::Ok, MsgIcon::None);
    }
  }
  HideStatus(owner);
  // The run is stopped after every outcome, since it was armed above. In StopScopeRun, mode 3
  // stops and closes the driver but leaves out the ring sorting of mode 0.
  engine.StopScope(3);
}

}  // namespace ignova
