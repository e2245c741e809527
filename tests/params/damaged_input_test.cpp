// Damaged input: impossible counts, bounds, lengths and type codes are refused before anything is
// allocated, with a format error that says where.
#include "params/graph_files.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/record_reader.h"
#include "params/record_writer.h"
#include "params_test_support.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

using test::Bytes;

struct DamagedCase {
  const char* name;
  std::string bytes;
  std::function<void(RecordReader&)> read;
};

class DamagedValues : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedValues, AreRefusedWithAFormatError) {
  RecordReader r(GetParam().bytes, "test file");
  try {
    GetParam().read(r);
    FAIL() << "no error";
  } catch (const FileFormatError& e) {
    EXPECT_EQ(e.number(), err::kBadFileFormat);
    EXPECT_NE(std::string(e.what()).find("test file is damaged"), std::string::npos) << e.what();
  }
}

void ReadFloatArray(RecordReader& r) {
  BoundedArray<float> a;
  r.Array(a);
}

std::string Int32Bytes(int32_t v) {
  RecordWriter w;
  w.Int32(v);
  return w.bytes();
}

std::string NestedVariantArrays(int levels) {
  std::string bytes;
  for (int i = 0; i < levels; ++i) bytes += Bytes({0x0C, 0x20, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0});
  return bytes + Bytes({0x00, 0x00});
}

const DamagedCase kDamagedCases[] = {
    {"HugeElementCount", Bytes({0x01, 0x00}) + Int32Bytes(0x7FFFFFFF) + Int32Bytes(0) + std::string(16, '\0'),
     ReadFloatArray},
    {"NegativeElementCount", Bytes({0x01, 0x00}) + Int32Bytes(-1) + Int32Bytes(0), ReadFloatArray},
    {"NegativeDimensionCount", Bytes({0xFF, 0xFF}), ReadFloatArray},
    {"TooManyDimensions", Bytes({0x64, 0x00}) + std::string(800, '\0'), ReadFloatArray},
    {"DimensionsBeyondTheFile", Bytes({0x3C, 0x00}) + std::string(20, '\0'), ReadFloatArray},
    {"UpperBoundOverflows", Bytes({0x01, 0x00}) + Int32Bytes(2) + Int32Bytes(0x7FFFFFFF) + std::string(8, '\0'),
     ReadFloatArray},
    {"ElementProductOverflows",
     Bytes({0x03, 0x00}) + Int32Bytes(0x10000) + Int32Bytes(0) + Int32Bytes(0x10000) + Int32Bytes(0) +
         Int32Bytes(0x10000) + Int32Bytes(0) + std::string(64, '\0'),
     ReadFloatArray},
    {"TextLongerThanTheFile", Bytes({0xFF, 0xFF, 'a', 'b'}), [](RecordReader& r) { r.Text(); }},
    {"UnknownValueType", Bytes({0x06, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}), [](RecordReader& r) { r.Value(); }},
    {"UnknownValueType9", Bytes({0x09, 0x00, 0, 0, 0, 0}), [](RecordReader& r) { r.Value(); }},
    {"VariantOfVariantIsNotAScalar", Bytes({0x0C, 0x00, 0x02, 0x00, 0x01, 0x00}), [](RecordReader& r) { r.Value(); }},
    {"UnknownArrayElementType", Bytes({0x01, 0x20, 0x00, 0x00}), [](RecordReader& r) { r.Value(); }},
    {"ByRefFlagIsUnknown", Bytes({0x02, 0x40, 0x00, 0x00}), [](RecordReader& r) { r.Value(); }},
    {"ValuesNestedTooDeeply", NestedVariantArrays(40), [](RecordReader& r) { r.Value(); }},
    {"NestingDeepEnoughToExhaustTheStack", NestedVariantArrays(200000), [](RecordReader& r) { r.Value(); }},
    {"AloneCountBeyondTheFile", std::string(10, '\0'),
     [](RecordReader& r) {
       std::vector<DisplayLayout> layouts;
       r.ArrayAlone(layouts, 1000000000);
     }},
    {"NegativeAloneCount", std::string(10, '\0'),
     [](RecordReader& r) {
       std::vector<int16_t> values;
       r.ArrayAlone(values, -1);
     }},
    {"TruncatedInt32", Bytes({0x01, 0x02, 0x03}), [](RecordReader& r) { r.Int32(); }},
    {"TruncatedFixedText", std::string(49, ' '), [](RecordReader& r) { r.FixedText(50); }},
};

INSTANTIATE_TEST_SUITE_P(Reader, DamagedValues, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedInput, ErrorNamesThePosition) {
  const std::string bytes = Bytes({0x01, 0x00, 0x02});
  RecordReader r(bytes, "parameter file");
  r.Int16();
  try {
    r.Int16();
    FAIL();
  } catch (const FileFormatError& e) {
    EXPECT_STREQ(e.what(), "The parameter file is damaged or incomplete: it ends inside an int16 at byte 2 of 3.");
  }
}

TEST(DamagedInput, NestingWithinTheLimitIsRead) {
  const std::string bytes = NestedVariantArrays(kMaxValueNesting - 1);
  RecordReader r(bytes);
  EXPECT_NO_THROW(r.Value());
  EXPECT_TRUE(r.AtEnd());
}

TEST(DamagedInput, ZeroCountDimensionIsKeptAsStored) {
  const std::string bytes = Bytes({0x01, 0x00, 0, 0, 0, 0, 0x05, 0, 0, 0});
  RecordReader r(bytes);
  BoundedArray<float> a;
  r.Array(a);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.Rank(), 1);
  RecordWriter w;
  w.Array(a);
  EXPECT_EQ(w.bytes(), bytes);
}

TEST(DamagedGraphFile, AbsurdLayoutCounts) {
  const std::string header = EncodeRecord(CurrentFileHeader());
  for (int32_t top : {-1, -2, 0x7FFFFFFF, 1000}) {
    RecordWriter w;
    w.Int32(top);
    EXPECT_THROW(DecodeGraphFile(header + w.bytes() + std::string(136, '\0')), FileFormatError) << top;
  }
}

TEST(DamagedGraphFile, TruncationAtEveryRecordBoundaryAndByte) {
  DisplayLayout a;
  a.Name = "Pressure";
  a.Channels = BoundedArray<DisplayChannel>(0, 1);
  a.ChannelCount = 2;
  DisplayLayout b;
  b.Name = "Table";
  const std::string bytes = EncodeGraphFile({a, b});
  ASSERT_EQ(DecodeGraphFile(bytes).size(), 2U);
  for (size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_THROW(DecodeGraphFile(std::string_view(bytes).substr(0, length)), FileFormatError) << length;
  }
}

}  // namespace
}  // namespace ignova
