// libFuzzer target of the parameter- and data-file loader: every input is decoded as both kinds of file
// with the per-version defaults, and then loaded whole over a live set-up, as the File menu loads it.
// Built and run by run_fuzz.sh; inputs that crashed go to tests/data/params/fuzz-regressions.
//
// With IGNOVA_FUZZ_WRITE_SEEDS=<folder> the target writes its seed files there and ends.
#include "params/data_file_defaults.h"
#include "params/data_file_format.h"
#include "params/load_data.h"
#include "params/new_parameter_set.h"
#include "params/save_data.h"
#include "params/structures.h"
#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "test_file_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace ignova;

ScriptedUserInterface* user = nullptr;
std::filesystem::path programFolder;

void RemoveProgramFolder() {
  std::error_code ec;
  std::filesystem::remove_all(programFolder, ec);
}

struct LiveSet {
  MotorDataRecord motorData;
  MotorGeometryRecord motorGeometry;
  AcquisitionChannelsRecord acquisitionChannels;
  MessParameterRecord messParameter;
  BerechnungsParameterRecord berechnungsParameter;
  std::vector<DisplayLayout> layouts;
  DisplayLayout exportLayout;
  GlobalHeaderRecord globalHeader;
  std::vector<GlobalHeaderEntry> headerEntries;
};

LiveSet& Live() {
  static LiveSet live;
  return live;
}

void MakeLiveSet() {
  NewParameterSet(true);
  MotorData().CylinderCount = 2;
  MotorData().AdditionalChannels = 1;
  MessParameter().ScopeBuffer = 4;
  InitStructures(true);
  LiveSet& l = Live();
  l = {MotorData(), MotorGeometry(), AcquisitionChannels(), MessParameter(), BerechnungsParameter(),
       Layouts(), ExportLayout(), GlobalHeader(), HeaderEntries()};
}

void RestoreLiveSet() {
  const LiveSet& l = Live();
  MotorData() = l.motorData;
  MotorGeometry() = l.motorGeometry;
  AcquisitionChannels() = l.acquisitionChannels;
  MessParameter() = l.messParameter;
  BerechnungsParameter() = l.berechnungsParameter;
  Layouts() = l.layouts;
  ExportLayout() = l.exportLayout;
  GlobalHeader() = l.globalHeader;
  HeaderEntries() = l.headerEntries;
  Program().DataUnsaved = false;
  // Viewing a data file: the autosave file is not rewritten before each load.
  Controls().SetButtonEnabled("Return", true);
}

void WriteSeed(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  if (!WriteFileAtomically(folder / name, bytes)) std::fprintf(stderr, "cannot write seed %s\n", name.c_str());
}

void FillCycles(int recorded) {
  for (int i = 0; i < recorded; ++i) {
    CycleRecord& c = Cycles()[static_cast<size_t>(i)];
    c.CycleNumber = i + 1;
    c.SampleStep = 1;
    c.Speed = Variant(1500.0F);
    for (double& v : c.Curves) v = i + 0.5;
    for (float& v : c.IMEP) v = 8.0F;
  }
}

// Current files from the program's own writer, and older versions from the independent writer.
void WriteSeeds(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  MakeLiveSet();
  FillCycles(2);
  WriteSeed(folder, "current.cap", EncodeSetFile(CaptureSetFile(StoredFileKind::Parameter), StoredFileKind::Parameter, Cycles()));
  WriteSeed(folder, "current.cad", EncodeSetFile(CaptureSetFile(StoredFileKind::Data), StoredFileKind::Data, Cycles()));
  for (int32_t version : {10300, 20500, 21050, 21101, 21124, 22010, 22020, 22025}) {
    MakeLiveSet();
    FillCycles(2);
    test::TestFile parameters = test::TestFileFromLive(version, false);
    WriteSeed(folder, "v" + std::to_string(version) + ".cap", test::BuildTestFile(parameters));
    test::TestFile data = test::TestFileFromLive(version, true);
    if (version < 21000) {
      data.cycles.assign(Cycles().begin(), Cycles().end());
      data.mess.ScopeBuffer = MessParameter().ScopeBuffer;
    }
    if (version == 22010) {
      data.fullCycleMode = -1;
      data.surplusArrays = {{0, 1}, {2, 3}, {4, 5}};
    }
    WriteSeed(folder, "v" + std::to_string(version) + ".cad", test::BuildTestFile(data));
  }
}

void TryDecode(std::string_view bytes, StoredFileKind kind) {
  try {
    DecodedSetFile file = DecodeSetFile(bytes, kind);
    if (file.Records.Version() > kProgramVersionNumber) return;
    // As the loader does: the memory the defaults add is checked before they are made.
    CheckCycleBufferFits(file.Records, kind == StoredFileKind::Data, VersionDefaultsBytes(file));
    ApplyVersionDefaults(file);
    CycleBufferBytes(file.Records.MotorData, file.Records.MessParameter, 1, kind == StoredFileKind::Data);
  } catch (const Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/ignova-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  programFolder = pattern;
  std::atexit(RemoveProgramFolder);
  SetProgramFolder(pattern);
  BuildSettingsPaths();
  for (const char* sub : {"Data", "Data/Export", "Setups"}) std::filesystem::create_directories(std::filesystem::path(pattern) / sub);
  InitDefaultTexts();
  auto scripted = std::make_unique<ScriptedUserInterface>();
  user = scripted.get();
  InstallUserInterface(std::move(scripted));
  // The repeat guard must not end the fuzzing run; an input that would loop on one error is no crash.
  SetProgramTerminator([](int) { throw std::runtime_error("program ended"); });
  SetCycleBufferLimit(int64_t{64} << 20);
  if (const char* seeds = std::getenv("IGNOVA_FUZZ_WRITE_SEEDS")) {
    WriteSeeds(seeds);
    std::exit(0);
  }
  MakeLiveSet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TryDecode(bytes, StoredFileKind::Parameter);
  TryDecode(bytes, StoredFileKind::Data);
  for (bool isSetup : {true, false}) {
    RestoreLiveSet();
    ResetRepeatGuard();
    user->messages.clear();
    try {
      LoadFileBytes(LoadRequest{isSetup, false, true, true}, Program().ProgramFolder / "fuzz.cad", bytes);
    } catch (const std::runtime_error&) {
      // the repeat guard's end of the program
    }
  }
  return 0;
}
