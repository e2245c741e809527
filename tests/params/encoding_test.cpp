// Byte rules of the stored records: every encoding built in the test byte by byte.
#include "params/file_records.h"
#include "params/layout_records.h"
#include "params/project_record.h"
#include "params/record_reader.h"
#include "params/record_writer.h"
#include "params_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace ignova {

// A record with an alignment gap in memory (int16 then float32).
struct GapRecord {
  // Where a float is aligned to four bytes, two padding bytes follow this member, so the struct
  // takes 8 bytes in memory but 2 + 4 = 6 in its stored form. A writer that copied the struct as
  // one block would store the padding, and the AlignmentGapIsNotStored row would show it.
  int16_t a = 0;
  float b = 0;
  bool operator==(const GapRecord&) const = default;
};
// Lists the members in stored order, and only what is passed to io here reaches the bytes. A
// member added to GapRecord has to be added here too, or it is left out of the stored form without
// a compile error.
template <typename Io, RecordOf<GapRecord> R>
void Fields(Io& io, R& r) {
  io(r.a, r.b);
}

namespace {

using test::Bytes;
using test::Hex;

// One row of the table: write gets a fresh writer and makes the call under test, expected holds
// the raw bytes. The name becomes part of the test's name, so it must be unique in the table and
// use only letters, digits and underscores.
struct GoldenCase {
  const char* name;
  std::function<void(RecordWriter&)> write;
  std::string expected;
};

class GoldenBytes : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenBytes, WriterProducesTheStoredForm) {
  RecordWriter w;
  GetParam().write(w);
  // Both sides are compared as hex text so that a failure prints readable bytes instead of control
  // characters.
  EXPECT_EQ(Hex(w.bytes()), Hex(GetParam().expected));
}

BoundedArray<int16_t> OneTwoThree() { return BoundedArray<int16_t>::FromValues({1, 2, 3}); }

// Numbers are stored with the low byte first, so -2 as int16 is FFFE and gives FE FF. A true flag
// is the int16 -1. A text is a 16-bit byte count followed by Windows-1252 bytes: the u-umlaut
// takes one byte there, so that name counts 6 although its UTF-8 form has 7. A variant puts a
// 16-bit type code before its value, and an array of values adds 0x2000 to the code of its
// elements.
const GoldenCase kGoldenCases[] = {
    {"Int16Negative", [](RecordWriter& w) { w.Int16(-2); }, Bytes({0xFE, 0xFF})},
    {"Int32", [](RecordWriter& w) { w.Int32(0x01020304); }, Bytes({0x04, 0x03, 0x02, 0x01})},
    {"Int32Negative", [](RecordWriter& w) { w.Int32(-1); }, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
    {"Float32", [](RecordWriter& w) { w.Float32(1.0F); }, Bytes({0x00, 0x00, 0x80, 0x3F})},
    {"Float64", [](RecordWriter& w) { w.Float64(-2.0); }, Bytes({0, 0, 0, 0, 0, 0, 0x00, 0xC0})},
    {"FlagTrue", [](RecordWriter& w) { w.Flag16(true); }, Bytes({0xFF, 0xFF})},
    {"FlagFalse", [](RecordWriter& w) { w.Flag16(false); }, Bytes({0x00, 0x00})},
    {"Date", [](RecordWriter& w) { w.Date(1.5); }, Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
    {"EmptyText", [](RecordWriter& w) { w.Text(""); }, Bytes({0x00, 0x00})},
    {"TextBar", [](RecordWriter& w) { w.Text("bar"); }, Bytes({0x03, 0x00, 0x62, 0x61, 0x72})},
    {"TextWithUmlaut", [](RecordWriter& w) { w.Text("Müller"); },
     Bytes({0x06, 0x00, 'M', 0xFC, 'l', 'l', 'e', 'r'})},
    {"TextDegreeAndCubed", [](RecordWriter& w) { w.Text("°³"); }, Bytes({0x02, 0x00, 0xB0, 0xB3})},
    // A character Windows-1252 cannot hold is stored as "?".
    {"TextOutsideCodePage", [](RecordWriter& w) { w.Text("a\u4E2Db"); }, Bytes({0x03, 0x00, 'a', '?', 'b'})},
    {"FixedTextFilled", [](RecordWriter& w) { w.FixedText("ab", 4); }, Bytes({'a', 'b', ' ', ' '})},
    {"FixedTextCut", [](RecordWriter& w) { w.FixedText("abcdef", 4); }, Bytes({'a', 'b', 'c', 'd'})},
    {"VariantEmpty", [](RecordWriter& w) { w.Value(Variant()); }, Bytes({0x00, 0x00})},
    {"VariantNull", [](RecordWriter& w) { w.Value(Variant::Null()); }, Bytes({0x01, 0x00})},
    {"VariantInt16", [](RecordWriter& w) { w.Value(Variant(int16_t{50})); }, Bytes({0x02, 0x00, 0x32, 0x00})},
    {"VariantInt32", [](RecordWriter& w) { w.Value(Variant(int32_t{50})); },
     Bytes({0x03, 0x00, 0x32, 0x00, 0x00, 0x00})},
    {"VariantFloat32", [](RecordWriter& w) { w.Value(Variant(1.0F)); }, Bytes({0x04, 0x00, 0, 0, 0x80, 0x3F})},
    {"VariantFloat64", [](RecordWriter& w) { w.Value(Variant(1.0)); },
     Bytes({0x05, 0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
    {"VariantDate", [](RecordWriter& w) { w.Value(Variant::Date(1.0)); },
     Bytes({0x07, 0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
    {"VariantText", [](RecordWriter& w) { w.Value(Variant("bar")); },
     Bytes({0x08, 0x00, 0x03, 0x00, 0x62, 0x61, 0x72})},
    {"VariantBoolFalse", [](RecordWriter& w) { w.Value(Variant::Bool(false)); }, Bytes({0x0B, 0x00, 0x00, 0x00})},
    {"VariantBoolTrue", [](RecordWriter& w) { w.Value(Variant::Bool(true)); }, Bytes({0x0B, 0x00, 0xFF, 0xFF})},
    {"VariantByte", [](RecordWriter& w) { w.Value(Variant::Byte(7)); }, Bytes({0x11, 0x00, 0x07})},
    {"VariantByteArray",
     [](RecordWriter& w) { w.Value(Variant::Array(BoundedArray<uint8_t>::FromValues({0x0A, 0x0B, 0x0C}))); },
     Bytes({0x11, 0x20, 0x01, 0x00, 0x03, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x0B, 0x0C})},
    {"VariantFloat32Array",
     [](RecordWriter& w) { w.Value(Variant::Array(BoundedArray<float>::FromValues({1.0F}, 1))); },
     Bytes({0x04, 0x20, 0x01, 0x00, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0x80, 0x3F})},
    {"VariantArrayOfVariants",
     [](RecordWriter& w) {
       // The elements of a variant array carry their own type codes, so they differ in size: the
       // int16 takes 4 bytes (02 00 01 00), the empty one just its code 00 00. The lower bound is
       // 0 because FromValues gets no second argument.
       w.Value(Variant::Array(BoundedArray<Variant>::FromValues({Variant(int16_t{1}), Variant()})));
     },
     Bytes({0x0C, 0x20, 0x01, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00})},
    {"VariantEmptyArrayKeepsItsType", [](RecordWriter& w) { w.Value(Variant::Array(BoundedArray<float>())); },
     Bytes({0x04, 0x20, 0x00, 0x00})},
    {"ArrayInRecord", [](RecordWriter& w) { w.Array(OneTwoThree()); },
     Bytes({0x01, 0x00, 0x03, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00})},
    {"ArrayInRecordWithLowerBound", [](RecordWriter& w) { w.Array(BoundedArray<int16_t>(-1, 0, 9)); },
     Bytes({0x01, 0x00, 0x02, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x09, 0x00, 0x09, 0x00})},
    {"ArrayAlone", [](RecordWriter& w) { w.ArrayAlone(OneTwoThree()); },
     Bytes({0x01, 0x00, 0x02, 0x00, 0x03, 0x00})},
    {"EmptyArrayInRecord", [](RecordWriter& w) { w.Array(BoundedArray<float>()); }, Bytes({0x00, 0x00})},
    // Two dimensions: the (count, lower bound) pairs start with the first dimension, and the first index
    // runs fastest among the elements.
    {"TwoDimensionalArray",
     [](RecordWriter& w) {
       // The two dimensions differ in both count and lower bound, so swapped pairs or a swapped
       // element order cannot give the same bytes.
       auto a = BoundedArray<int16_t>::WithDims({ArrayDim{2, 0}, ArrayDim{3, 1}});
       for (int i = 0; i < 2; ++i) {
         // j runs from 1 to 3 because the second dimension starts at 1. The value 10 * i + j names
         // its own place, so the stored order can be read off: 1, 11, 2, 12, 3, 13, which is 01,
         // 0B, 02, 0C, 03, 0D.
         for (int j = 1; j <= 3; ++j) a(i, j) = static_cast<int16_t>(10 * i + j);
       }
       w.Array(a);
     },
     Bytes({0x02, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0x03, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0x00, 0x0B, 0x00, 0x02, 0x00,
            0x0C, 0x00, 0x03, 0x00, 0x0D, 0x00})},
    {"ArrayOfTexts", [](RecordWriter& w) { w.Array(BoundedArray<std::string>::FromValues({"a", ""})); },
     Bytes({0x01, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 'a', 0x00, 0x00})},
    {"AlignmentGapIsNotStored", [](RecordWriter& w) { w.Record(GapRecord{1, 1.0F}); },
     Bytes({0x01, 0x00, 0x00, 0x00, 0x80, 0x3F})},
};

// The lambda replaces the default numbering of the parameters, so a failing row is reported by its
// name and keeps that name when rows are inserted before it.
INSTANTIATE_TEST_SUITE_P(Encoding, GoldenBytes, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileHeaderEncoding, SystemHeaderIs56Bytes) {
  // The text field is 50 bytes wide: 19 letters and 31 blanks. Three int16 values follow, 2, 2 and
  // 27, which makes 50 + 6 = 56 bytes.
  std::string expected = "Entwicklungsversion" + std::string(31, ' ') + Bytes({0x02, 0x00, 0x02, 0x00, 0x1B, 0x00});
  const std::string bytes = EncodeRecord(CurrentFileHeader());
  EXPECT_EQ(bytes.size(), 56U);
  EXPECT_EQ(Hex(bytes), Hex(expected));
  EXPECT_EQ(VersionNumber(CurrentFileHeader()), 22027);
  // The header's three parts and the single version constant have to be raised together; this
  // check fails when just one of them was changed.
  EXPECT_EQ(VersionNumber(CurrentFileHeader()), kProgramVersionNumber);
}

TEST(FileHeaderEncoding, VersionNumbers) {
  struct Case {
    int16_t major, minor, revision;
    int32_t number;
  };
  // The number is major * 10000 + minor * 1000 + revision, so 2, 1, 124 gives 20000 + 1000 + 124 =
  // 21124. The revision has three digits of room before it would run into the minor part.
  for (const Case& c : {Case{2, 2, 27, 22027}, Case{2, 1, 124, 21124}, Case{1, 0, 400, 10400}, Case{0, 0, 0, 0}}) {
    FileHeader h;
    h.VersionMajor = c.major;
    h.VersionMinor = c.minor;
    h.VersionRevision = c.revision;
    EXPECT_EQ(VersionNumber(h), c.number) << c.major << "." << c.minor << "." << c.revision;
  }
}

TEST(FileHeaderEncoding, HeaderTextIsReadAsStored) {
  // The x characters fill all 50 bytes, so there is no blank or terminator to stop at, and the
  // version must be found by the fixed width. The last pair 90 01 is 0x0190 = 400, giving 10000 +
  // 400 = 10400.
  std::string bytes = std::string(50, 'x') + Bytes({0x01, 0x00, 0x00, 0x00, 0x90, 0x01});
  const auto header = DecodeRecord<FileHeader>(bytes);
  EXPECT_EQ(header.HeaderText, std::string(50, 'x'));
  EXPECT_EQ(VersionNumber(header), 10400);
}

TEST(RecordSizes, EmptyFileRecords) {
  EXPECT_EQ(Hex(EncodeRecord(FileReserve1Record{})),
            Hex(Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
  EXPECT_EQ(EncodeRecord(FileReserve1Record{}).size(), 30U);
  EXPECT_EQ(EncodeRecord(FileReserve2Record{}), std::string(12, '\0'));
}

TEST(RecordSizes, FileInfoOfANewFileIs32Bytes) {
  FileInfoRecord info;
  info.CycleArrayTop = 59;
  info.LayoutTop = 0;
  info.ResultOutputTop = Variant(int16_t{50});
  // -1234 is FFFFFB2E as int32, so the type code 03 00 is followed by 2E FB FF FF in the bytes
  // expected below.
  info.SetupBlobTop = Variant(int32_t{-1234});
  const std::string bytes = EncodeRecord(info);
  ASSERT_EQ(bytes.size(), 30U);  // int16 50 takes 4 bytes
  // The same 50 as int32 takes 6 bytes with its code instead of 4, so the record grows from 30 to
  // 32. The size follows the type held by a variant, not its value, and code that fills this
  // record must choose the type on purpose.
  info.ResultOutputTop = Variant(int32_t{50});
  EXPECT_EQ(EncodeRecord(info).size(), 32U);
  EXPECT_EQ(Hex(EncodeRecord(info).substr(0, 16)),
            Hex(Bytes({0x3B, 0, 0, 0, 0x03, 0, 0x32, 0, 0, 0, 0x03, 0, 0x2E, 0xFB, 0xFF, 0xFF})));
}

TEST(RecordSizes, FreeLayoutIs136Bytes) {
  DisplayLayout free;
  free.Name = kFreeLayoutName;
  const std::string bytes = EncodeRecord(free);
  EXPECT_EQ(bytes.size(), 136U);
  // The name is stored with a length prefix, here 4, not in a fixed field, so the 136 bytes hold
  // for a four-letter name only.
  EXPECT_EQ(Hex(bytes.substr(0, 6)), Hex(Bytes({0x04, 0x00, 'F', 'R', 'E', 'I'})));
  const DisplayLayout back = DecodeRecord<DisplayLayout>(bytes);
  EXPECT_EQ(back.Name, "FREI");
  EXPECT_EQ(back, free);
}

TEST(RecordSizes, EmptyDisplayChannelIs38Bytes) {
  DisplayChannel channel;
  channel.ChannelNumber = 1;
  channel.Color = 0x00FF00;
  channel.YMax = 10;
  channel.Autoscale = true;
  channel.AxisVisible = true;
  const std::string bytes = EncodeRecord(channel);
  ASSERT_EQ(bytes.size(), 38U);
  // The expected bytes read in groups of four: channel 1, the color 0x00FF00 with its low byte
  // first, a zero, and 10.0F as 0x41200000. The last four are the two true flags of two bytes
  // each.
  EXPECT_EQ(Hex(bytes.substr(0, 20)), Hex(Bytes({0x01, 0, 0, 0, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0x20, 0x41,
                                                 0xFF, 0xFF, 0xFF, 0xFF})));
}

TEST(RecordSizes, EmptyProjectFromTheDialogIs1252Bytes) {
  // What the dialog stores with all boxes empty and all switches off: texts and switches of the
  // dialog's controls (elements 0 to 3 of the per-cylinder arrays), everything else left empty.
  ZELProjectRecord p;
  // An empty text is not an empty variant: it stores the code 08 00 and a zero length, 4 bytes,
  // where an empty variant stores 2. The off switch is an int16 and takes 4 bytes as well.
  const Variant noText{std::string()};
  const Variant off{int16_t{0}};
  for (Variant* v : {&p.Plant, &p.Compression, &p.Build, &p.Manufactor, &p.Model, &p.NoOfCyl, &p.CylArrangement,
                     &p.CompressionStages, &p.P_Ratio1, &p.P_Ratio2, &p.Service, &p.MolWeight, &p.DriverType,
                     &p.RatedSpeed, &p.OverallFlow}) {
    *v = noText;
  }
  p.ComprSingle = off;
  p.ComprDouble = off;
  for (auto* a : {&p.Cyl_HE, &p.Cyl_CE, &p.Cyl_RodDrop, &p.VibSensor_Vel, &p.VibSensor_Acc}) {
    for (int i = 0; i < 4; ++i) (*a)[i] = off;
  }
  for (auto* a : {&p.VibSensor_Loc, &p.CylDiameter, &p.CylStroke, &p.CylRodDiameter, &p.NoOfValvesSuction,
                  &p.NoOfValvesDischarge, &p.CapacityControl, &p.CylStrokePerHour_HE, &p.CylStrokePerHour_CE,
                  &p.SuctionMin, &p.SuctionMax, &p.RATED_DISCHARGE_Min, &p.RATED_DISCHARGE_Max, &p.RATED_Ratio}) {
    for (int i = 0; i < 4; ++i) (*a)[i] = noText;
  }
  const std::string bytes = EncodeProjectFile(p);
  // The sum is 531 values * 2 bytes = 1062 with everything empty. The 15 texts, 2 switches and 19
  // arrays of 4 elements make 93 filled values, each 2 bytes longer, so 186 more. The project file
  // adds 4 leading bytes to the record: 1062 + 186 + 4 = 1252.
  EXPECT_EQ(bytes.size(), 1252U);
  EXPECT_EQ(Hex(bytes.substr(0, 10)), Hex(Bytes({0x01, 0, 0, 0, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00})));
  EXPECT_EQ(DecodeProjectFile(bytes), p);
}

TEST(RecordSizes, ProjectRecordHas531Values) {
  // An empty variant is stored as its two-byte code alone, so half the size of a fresh record
  // counts its values. Adding or dropping a field, or changing an array's length, shows up here.
  EXPECT_EQ(EncodeRecord(ZELProjectRecord{}).size(), 531U * 2);
}

// Reading gives back exactly what was written, type codes included.
TEST(Decoding, ValuesKeepTheirTypeCodes) {
  // The zeros of several types look alike as numbers and differ only by their codes. BoolRaw(1) is
  // there because a reader that turned it into a plain true would write FF FF back instead of 01
  // 00. The arrays marked kBool and kDate hold int16 and double elements under another element
  // code, and the last entry nests an array inside a variant element.
  const Variant values[] = {
      Variant(),
      Variant::Null(),
      Variant(int16_t{0}),
      Variant(int32_t{0}),
      Variant(0.0F),
      Variant(0.0),
      Variant::Date(0.0),
      Variant(""),
      Variant::Bool(true),
      Variant::BoolRaw(1),
      Variant::Byte(255),
      Variant::Array(BoundedArray<int16_t>::FromValues({-1, 0}), vt::kBool),
      Variant::Array(BoundedArray<double>::FromValues({45000.5}), vt::kDate),
      Variant::Array(BoundedArray<std::string>::FromValues({"x", "Ä"})),
      Variant::Array(BoundedArray<int32_t>::FromValues({7})),
      Variant::Array(BoundedArray<Variant>::FromValues({Variant::Array(BoundedArray<float>::FromValues({2.5F}))})),
  };
  for (const Variant& v : values) {
    RecordWriter w;
    w.Value(v);
    RecordReader r(w.bytes());
    const Variant back = r.Value();
    // A reader that stopped short, or skipped part of the value, would misplace whatever follows
    // in a real file, so the end is checked as well as the value.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(back.Code(), v.Code());
    EXPECT_EQ(back, v) << "code " << v.Code();
    // Writing the value again catches a loss that the comparison of the two variants might accept,
    // such as a changed raw flag.
    RecordWriter again;
    again.Value(back);
    EXPECT_EQ(Hex(again.bytes()), Hex(w.bytes()));
  }
}

TEST(Decoding, TextsComeBackAsUnicode) {
  // Two texts stand back to back, so the second length is found only if the first read takes
  // exactly 2 + 6 bytes, counted in stored bytes and not in the 7 bytes of the UTF-8 result.
  const std::string bytes = Bytes({0x06, 0x00, 'M', 0xFC, 'l', 'l', 'e', 'r', 0x01, 0x00, 0xB0});
  RecordReader r(bytes);
  EXPECT_EQ(r.Text(), "Müller");
  EXPECT_EQ(r.Text(), "°");
}

TEST(Decoding, ArrayShapeComesFromTheFile) {
  RecordWriter w;
  // The index ranges are -1 to 0 and 5 to 6, so neither dimension starts at zero. The one odd
  // element at (0, 6) shows whether both lower bounds are applied when the elements are put back.
  auto a = BoundedArray<float>::WithDims({ArrayDim{2, -1}, ArrayDim{2, 5}}, 1.5F);
  a(0, 6) = -3;
  w.Array(a);
  RecordReader r(w.bytes());
  // The target starts with one dimension and five elements, and reading has to replace its shape
  // as well as its contents.
  BoundedArray<float> back = BoundedArray<float>::FromValues({9, 9, 9, 9, 9});
  r.Array(back);
  EXPECT_EQ(back, a);
  EXPECT_EQ(back.Lower(0), -1);
  EXPECT_EQ(back.Upper(1), 6);
  EXPECT_EQ(back(0, 6), -3);
}

TEST(Decoding, AnyNonZeroFlagIsTrue) {
  // The writer stores true as FF FF, but 01 00 must be read as true too.
  const std::string bytes = Bytes({0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF});
  RecordReader r(bytes);
  EXPECT_TRUE(r.Flag16());
  EXPECT_FALSE(r.Flag16());
  EXPECT_TRUE(r.Flag16());
}

TEST(EncodingLimits, TextOfMoreThan65535BytesIsRefused) {
  RecordWriter w;
  // The length prefix has 16 bits, so 65535 is the longest text it can hold: 2 + 65535 = 65537
  // bytes. One byte more must raise the overflow error instead of storing a count that wrapped to
  // 0.
  w.Text(std::string(65535, 'a'));
  EXPECT_EQ(w.size(), 65537U);
  RecordWriter tooLong;
  try {
    tooLong.Text(std::string(65536, 'a'));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::kOverflow);
  }
}

}  // namespace
}  // namespace ignova
