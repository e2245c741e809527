// An independent writer of hand-made parameter and data files of any version: which items a file holds
// follows the version table, each item is written with the record writer. Used by the tests and by the
// fuzzing target's seeds.
#pragma once

#include "params/cycle_records.h"
#include "params/file_hooks.h"
#include "params/file_records.h"
#include "params/global_header.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/project_record.h"
#include "params/record_writer.h"

#include <string>
#include <vector>

namespace ignova::test {

// A hand-made file: what it holds, written item by item as a file of `version` has them.
struct TestFile {
  int16_t major = 2, minor = 2, revision = 27;
  bool data = false;
  FileInfoRecord info;
  MotorDataRecord motorData;
  MotorGeometryRecord geometry;
  bool writeChannels = true;  // item 5, for files from 21124
  AcquisitionChannelsRecord channels;
  MessParameterRecord mess;  // for data files ScopeBuffer is the stored cycle count n
  std::vector<DisplayLayout> layouts;
  int16_t sensorIndex = 0;
  Variant sensorName = Variant("CDM Sensor");
  std::string sensorRecord = NeutralSensorRecord("CDM Sensor");
  std::vector<CycleRecord> cycles;  // blocks 0..n (whole records before 21000)
  int16_t fullCycleMode = 0;
  std::vector<std::vector<float>> surplusArrays;  // written after the full-cycle blocks
  int32_t exportTop = 0;
  DisplayLayout exportLayout;
  GlobalHeaderRecord header;
  std::vector<GlobalHeaderEntry> rows;
  ZELProjectRecord project;
  BerechnungsParameterRecord calc;

  int32_t Version() const { return major * 10000 + minor * 1000 + revision; }
  void SetVersion(int32_t v) {
    major = static_cast<int16_t>(v / 10000);
    minor = static_cast<int16_t>(v / 1000 % 10);
    revision = static_cast<int16_t>(v % 1000);
  }
};

// The current live records as a hand-made file's content (cycles: the buffer records 0..n).
inline TestFile TestFileFromLive(int32_t version, bool data) {
  TestFile f;
  f.SetVersion(version);
  f.data = data;
  f.motorData = MotorData();
  f.geometry = MotorGeometry();
  f.channels = AcquisitionChannels();
  f.mess = MessParameter();
  f.layouts = Layouts();
  f.info.LayoutTop = static_cast<int16_t>(f.layouts.size() - 1);
  f.info.ResultOutputTop = Variant(int16_t{50});
  f.exportLayout = ExportLayout();
  f.header = GlobalHeader();
  f.rows = HeaderEntries();
  f.project = ZELProject();
  f.calc = BerechnungsParameter();
  if (data) {
    int n = 0;
    while (n < MessParameter().ScopeBuffer && Cycles()[static_cast<size_t>(n)].SampleStep >= 1) ++n;
    f.mess.ScopeBuffer = static_cast<int16_t>(n);
    f.cycles.assign(Cycles().begin(), Cycles().begin() + n + 1);
  }
  return f;
}

inline void WriteFloatsAlone(RecordWriter& w, const BoundedArray<float>& a) {
  for (float v : a) w.Float32(v);
}

// Items and their presence by version, as the format table gives them.
inline std::string BuildTestFile(const TestFile& f) {
  const int32_t v = f.Version();
  RecordWriter w;
  FileHeader header;
  header.HeaderText = "Entwicklungsversion";
  header.VersionMajor = f.major;
  header.VersionMinor = f.minor;
  header.VersionRevision = f.revision;
  w.Record(header);
  w.Record(f.info);
  w.Record(f.motorData);
  if (v >= 21000) w.Record(f.geometry);
  if (v >= 21124 && f.writeChannels) w.Record(f.channels);
  w.Record(f.mess);
  w.ArrayAlone(f.layouts);
  if (v >= 22025) {
    w.Int16(f.sensorIndex);
    w.Value(f.sensorName);
  }
  if (v >= 22026) {
    for (char c : f.sensorRecord) w.Byte(static_cast<uint8_t>(c));
  }
  if (f.data) {
    if (v < 21000) {
      w.ArrayAlone(f.cycles);
    } else {
      for (const CycleRecord& c : f.cycles) {
        w.Int32(c.CycleNumber);
        w.Float32(c.Resolution);
        w.Int16(c.SampleStep);
        w.Value(c.Speed);
        w.ArrayAlone(c.Curves);
        WriteFloatsAlone(w, c.ZeroOffset);
        w.Value(c.AQChannelValues);
      }
      if (v >= 22006) {
        w.Int16(f.fullCycleMode);
        if (f.fullCycleMode != 0) {
          for (const CycleRecord& c : f.cycles) {
            WriteFloatsAlone(w, c.IMEP);
            WriteFloatsAlone(w, c.PMEP);
            WriteFloatsAlone(w, c.NMEP);
          }
        }
        for (const std::vector<float>& a : f.surplusArrays) {
          for (float x : a) w.Float32(x);
        }
      }
    }
  }
  if (v >= 21101) {
    w.Int32(f.exportTop);
    w.Record(f.exportLayout);
    w.Record(FileReserve1Record{});
    w.Record(FileReserve2Record{});
  }
  if (v >= 21000) {
    w.Record(f.header);
    w.ArrayAlone(f.rows);
  }
  if (v >= 21117) w.Record(f.project);
  if (v >= 22000) w.Record(f.calc);
  return w.Take();
}

}  // namespace ignova::test
