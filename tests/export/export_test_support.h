// Shared set-up of the export tests: an engine configuration with stored cycles, the export options,
// and the files an export leaves.
#pragma once

#include "calc/calc_test_support.h"
#include "engine/engine_state.h"
#include "export/export_run.h"
#include "export/impex.h"
#include "shell/main_caption.h"
#include "shell/utilities.h"
#include "params/global_header.h"
#include "params/layout_records.h"
#include "shell/codec.h"
#include "shell/program_settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ignova::test {

// The item data of a channel-list entry.
inline int32_t Item(int kind, int channel, int index = 0) { return kind * 10000 + channel * 100 + index; }

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of a CR LF text file, converted to UTF-8.
inline std::vector<std::string> TextLines(const std::filesystem::path& p) {
  const std::string text = Cp1252ToUtf8(ReadBytes(p));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class ExportTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    Settings().HeaderExport = false;
    Settings().ExportCycleByCycle = false;
    Settings().ExportAverageOnly = false;
    EngineState().BlockAverageDue = false;
    ExportLayout() = {};
  }
  void TearDown() override {
    KeepOutput();
    CalcTest::TearDown();
  }

  // Channels named "Cyl1", "Cyl2", ... with unit "bar"; additional channels "Add1", ... with "mm".
  void Configure(EngineConfig config) {
    ConfigureEngine(config);
    GlobalHeader().EntryCount = 0;
    HeaderEntries().clear();
    MotorDataRecord& md = MotorData();
    for (int32_t ch = 0; ch < config.cylinders + config.additional; ++ch) {
      const bool cylinder = ch < config.cylinders;
      md.ChannelName[ch] = cylinder ? "Cyl" + std::to_string(ch + 1) : "Add" + std::to_string(ch + 1 - config.cylinders);
      md.Unit[ch] = cylinder ? "bar" : "mm";
    }
  }

  // Stores record `index` with every channel's curve 1 + 0.001 × sample + channel, the speed row at
  // `speed`, the resolution of the configuration and the peak pressure 40 + channel + index.
  void Store(int32_t index, double speed = 2000) {
    StoreCycle(index, speed, [&](int32_t ch, int32_t i) {
      return ch == Cycles()[0].Curves.Upper(0) ? speed : 1 + 0.001 * i + ch;
    });
    CycleRecord& rec = Cycles()[static_cast<size_t>(index)];
    rec.Resolution = static_cast<float>(VolumeTables().AngleAxis[1] - VolumeTables().AngleAxis[0]);
    for (int32_t ch = 0; ch < rec.PressureMax.Count(); ++ch) rec.PressureMax[ch] = Variant(40.0F + ch + index);
  }

  ExportOutcome Export(int16_t format, const std::vector<int32_t>& list, std::string& name,
                       const std::string& description = "full load") {
    return ImpEx().ExportData(format, 0, name, description, list);
  }
  std::string PathOf(const std::string& name) const { return (folder / name).string(); }

  void SetRange(int mode, int from, int to) {
    ExportLayout().ExportRangeMode = Variant(static_cast<int16_t>(mode));
    ExportLayout().ExportFirstCycle = Variant(static_cast<int16_t>(from));
    ExportLayout().ExportLastCycle = Variant(static_cast<int16_t>(to));
  }

  // The exports a test leaves are copied to $IGNOVA_TEST_OUTPUT/<test> for reading by other tools.
  void KeepOutput() const {
    const char* out = std::getenv("IGNOVA_TEST_OUTPUT");
    if (out == nullptr || *out == '\0') return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path target = std::filesystem::path(out) / (std::string(info->test_suite_name()) + "." + info->name());
    std::error_code ec;
    std::filesystem::remove_all(target, ec);
    std::filesystem::create_directories(target, ec);
    std::filesystem::copy(folder.path(), target, std::filesystem::copy_options::recursive, ec);
  }
};

}  // namespace ignova::test
