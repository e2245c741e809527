// The block that carries the sensor in use inside parameter and data files.
//
// Layout (little-endian, no padding): block version 3 (int16); Mode, CA_Teeth1, CA_Hole1, CA_Teeth2,
// CA_Hole2, CA_Teeth3, CA_Hole3, CA_Hystersis, CDM_Trg_Edge, Edge, Encoder_Mode, Filter, Source,
// Weigthing_Alpha, Weigthing_Beta (int32 each); Name as a tagged text (int16 type 8, int16 length n,
// n bytes Windows-1252); from version 2 the writer's module-present flag (int16, 0 or -1); from version 3
// CDM_Multiplier, CDM_Divider, CdmCount (int32 each). A version-3 block is 80 + n bytes.
#pragma once

#include "acquisition/sensor_table.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ignova {

// The record writer of the file layer, as far as the block needs it. Failures are thrown.
class SensorRecordWriter {
 public:
  virtual ~SensorRecordWriter() = default;
  virtual void PutInt16(int16_t value) = 0;
  virtual void PutInt32(int32_t value) = 0;
  // A tagged text value: type code 8, 16-bit length, the text in Windows-1252 (given in UTF-8).
  virtual void PutTaggedText(const std::string& utf8) = 0;
};

// The record reader of the file layer. Running out of data or a value of another type fails with an
// ignova::Error.
class SensorRecordReader {
 public:
  virtual ~SensorRecordReader() = default;
  virtual int16_t GetInt16() = 0;
  virtual int32_t GetInt32() = 0;
  virtual std::string GetTaggedText() = 0;  // returned in UTF-8
};

// The same over a byte string: the block's own encoding, for the file layer to copy and for tests.
class ByteSensorRecordWriter : public SensorRecordWriter {
 public:
  void PutInt16(int16_t value) override;
  void PutInt32(int32_t value) override;
  void PutTaggedText(const std::string& utf8) override;
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class ByteSensorRecordReader : public SensorRecordReader {
 public:
  explicit ByteSensorRecordReader(std::string_view bytes) : bytes_(bytes) {}
  int16_t GetInt16() override;
  int32_t GetInt32() override;
  std::string GetTaggedText() override;
  size_t position() const { return pos_; }

 private:
  const unsigned char* Take(size_t n);
  std::string_view bytes_;
  size_t pos_ = 0;
};

inline constexpr int16_t kSensorBlockVersion = 3;

struct SensorBlock {
  int16_t Version = kSensorBlockVersion;
  SensorDef Sensor;
  int16_t WriterModulePresent = 0;
};

// Writes the block of the entry FindSensor gives for ActiveSensorName.
void PutSensorRecord(SensorRecordWriter& writer);

// Reads one block (versions 1 to 3; others fail) without touching the table. Older blocks get
// multiplier 0, divider 1 and the parameter set's clock pulses per cycle.
SensorBlock ReadSensorBlock(SensorRecordReader& reader);
// Merges a block read from a file into the table and ActiveSensorName.
void MergeSensorBlock(const SensorBlock& block);
// Both, as the file reader calls it.
void GetSensorRecord(SensorRecordReader& reader);

}  // namespace ignova
