// The memory a data file save takes on top of the recording it stores: a recording of 8 cylinders and
// 4 additional channels over 720 degrees at 0.2 degrees (13 curves of 3,600 values a cycle, about
// 0.37 MB), saved with 100 and 500 cycles. The save writes the file as it encodes it, so the peak of the
// process's resident memory (VmHWM, reset before each save through /proc/self/clear_refs) should grow by
// a few MB whatever the size of the recording: the counter "growth_per_file" should fall towards 0 as
// the recording grows, where building the file in memory first gave 1 or more.
#include "params/cycle_records.h"
#include "params/new_parameter_set.h"
#include "params/parameter_records.h"
#include "params/save_data.h"
#include "params/structures.h"
#include "shell/program.h"
#include "shell/texts.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace ignova {
namespace {

constexpr double kMB = 1024.0 * 1024.0;

int64_t StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size()));
  }
  return 0;
}

bool ResetPeak() {
  const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, "5", 1) == 1;
  ::close(fd);
  return written;
}

void MakeRecording(int16_t cycles) {
  InitDefaultTexts();
  NewParameterSet(true);
  MotorData().CylinderCount = 8;
  MotorData().AdditionalChannels = 4;
  MessParameter().WindowStart = -360;
  MessParameter().WindowEnd = 360;
  MessParameter().CdmPerCycle = 3600;
  MessParameter().ResolutionIndex = 1;
  MessParameter().ScopeBuffer = cycles;
  InitStructures(true);
  for (int32_t c = 0; c < cycles; ++c) {
    CycleRecord& rec = Cycles()[static_cast<size_t>(c)];
    rec.CycleNumber = c + 1;
    rec.SampleStep = 1;
    rec.Resolution = 0.2F;
    int k = 0;
    for (double& v : rec.Curves) v = 1.0 + 0.001 * (k++ % 3600) + 0.01 * c;
  }
  CyclesRecorded() = cycles;
}

void BM_SaveDataFilePeakMemory(benchmark::State& state) {
  const auto cycles = static_cast<int16_t>(state.range(0));
  char dir[] = "/tmp/ignova-bench-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(dir);
  Program().ProgramFolder = folder;
  MakeRecording(cycles);
  const std::filesystem::path file = folder / "large.cad";
  double growthMB = 0;
  for (auto _ : state) {
    if (!ResetPeak()) {
      state.SkipWithError("the process's peak memory cannot be reset here (/proc/self/clear_refs)");
      break;
    }
    const int64_t beforeKb = StatusKb("VmRSS:");
    Program().DataUnsaved = true;
    if (SaveData(false, false, file.string(), true) != SaveOutcome::Saved) {
      state.SkipWithError("the save failed");
      break;
    }
    growthMB = std::max(growthMB, static_cast<double>(StatusKb("VmHWM:") - beforeKb) / 1024.0);
  }
  std::error_code ec;
  const double fileMB = static_cast<double>(std::filesystem::file_size(file, ec)) / kMB;
  state.counters["file_MB"] = fileMB;
  state.counters["peak_growth_MB"] = growthMB;
  state.counters["growth_per_file"] = fileMB > 0 ? growthMB / fileMB : 0;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SaveDataFilePeakMemory)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace ignova
