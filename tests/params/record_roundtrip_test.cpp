// Every stored record survives a write and a read unchanged, and a damaged copy of it is refused.
#include "params/cycle_records.h"
#include "params/file_records.h"
#include "params/global_header.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/project_record.h"
#include "params/record_reader.h"
#include "params/record_writer.h"
#include "params_test_support.h"
#include "record_filler.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

using test::FilledRecord;
using test::Hex;

// Runs the same three checks on each stored record type: a filled record, a default one and every
// shortened copy of the bytes. FilledRecord supplies the values, EncodeRecord turns them into
// bytes, and DecodeRecord or RecordReader reads them back for comparison. The plain tests below
// add cases the filler does not produce, such as a table with two dimensions and a large byte
// array.
template <typename R>
class RecordRoundTrip : public ::testing::Test {};

using StoredRecords =
    ::testing::Types<MotorDataRecord, MotorGeometryRecord, AcquisitionChannelsRecord, MessParameterRecord,
                     BerechnungsParameterRecord, FileHeader, FileInfoRecord, FileReserve1Record, FileReserve2Record,
                     GlobalHeaderRecord, GlobalHeaderEntry, DisplayChannel, DisplayLayout, ZELProjectRecord,
                     CycleRecord>;
TYPED_TEST_SUITE(RecordRoundTrip, StoredRecords);

TYPED_TEST(RecordRoundTrip, FilledRecordReadsBackEqualAndWritesTheSameBytes) {
  const TypeParam original = FilledRecord<TypeParam>();
  // A record equal to the default could pass the round trip even if nothing were stored, so the
  // test stops here.
  ASSERT_FALSE(original == TypeParam{}) << "the filler left the record empty";
  const std::string bytes = EncodeRecord(original);
  const TypeParam back = DecodeRecord<TypeParam>(bytes);
  EXPECT_TRUE(back == original);
  EXPECT_EQ(EncodeRecord(back), bytes);
}

TYPED_TEST(RecordRoundTrip, EmptyRecordReadsBackEqual) {
  const std::string bytes = EncodeRecord(TypeParam{});
  // Ties the reader's minimum size to the writer: it must be exactly what a default record takes
  // up.
  EXPECT_EQ(bytes.size(), RecordReader::MinEncodedSize<TypeParam>());
  EXPECT_EQ(EncodeRecord(DecodeRecord<TypeParam>(bytes)), bytes);
}

// Cut off at every byte, the record is refused with a format error and the target stays as it was.
TYPED_TEST(RecordRoundTrip, EveryTruncationIsRefused) {
  const std::string bytes = EncodeRecord(FilledRecord<TypeParam>());
  // Seed 7 gives other values than the encoded record has, so data leaking into the target would
  // show.
  const TypeParam untouched = FilledRecord<TypeParam>(7);
  for (size_t length = 0; length < bytes.size(); ++length) {
    TypeParam target = untouched;
    RecordReader r(std::string_view(bytes).substr(0, length));
    // Reading may fail halfway through, so it goes into a scratch record; the move is reached only
    // when the whole read succeeded.
    EXPECT_THROW(
        {
          TypeParam scratch;
          r.Record(scratch);
          target = std::move(scratch);
        },
        FileFormatError)
        << "length " << length;
    EXPECT_TRUE(target == untouched);
  }
}

TEST(RecordRoundTripDetails, ReadingReplacesEveryField) {
  const MessParameterRecord filled = FilledRecord<MessParameterRecord>(3);
  // The target starts with values from another seed, so a field the reader skipped would normally
  // still differ from the filled record.
  MessParameterRecord target = FilledRecord<MessParameterRecord>(50);
  const std::string bytes = EncodeRecord(filled);
  RecordReader r(bytes);
  r.Record(target);
  EXPECT_TRUE(target == filled);
}

TEST(RecordRoundTripDetails, ResultOutputTableKeepsItsTwoDimensions) {
  MessParameterRecord mp;
  mp.ResultOutput.ReDim2(50, 10);
  mp.ResultOutput(3, 7) = Variant(int16_t{12});
  // ReDim2 takes upper bounds, so index (50, 10) is the last valid cell, not one past the end.
  mp.ResultOutput(50, 10) = Variant("last");
  const MessParameterRecord back = DecodeRecord<MessParameterRecord>(EncodeRecord(mp));
  ASSERT_EQ(back.ResultOutput.Rank(), 2);
  EXPECT_EQ(back.ResultOutput.Upper(0), 50);
  EXPECT_EQ(back.ResultOutput.Upper(1), 10);
  EXPECT_EQ(back.ResultOutput(3, 7), Variant(int16_t{12}));
  EXPECT_EQ(back.ResultOutput(50, 10), Variant("last"));
}

TEST(RecordRoundTripDetails, ReservedBytesAreCarriedThrough) {
  MessParameterRecord mp;
  mp.Reserved9 = {1, 2, 3, 4};
  mp.Reserved33 = {0xFF, 0, 0x80, 7};
  EXPECT_EQ(DecodeRecord<MessParameterRecord>(EncodeRecord(mp)).Reserved9, mp.Reserved9);
  EXPECT_EQ(DecodeRecord<MessParameterRecord>(EncodeRecord(mp)).Reserved33, mp.Reserved33);
}

TEST(RecordRoundTripDetails, EmbeddedSetupBytesRoundTrip) {
  MotorDataRecord md;
  // 70000 bytes are more than a 16-bit length can count (65535).
  std::vector<uint8_t> blob(70000);
  // The cast keeps the low eight bits: index 9 gives 279, stored as 23.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<uint8_t>(i * 31);
  md.AQSetupBlob = Variant::Array(BoundedArray<uint8_t>::FromValues(blob));
  const MotorDataRecord back = DecodeRecord<MotorDataRecord>(EncodeRecord(md));
  ASSERT_NE(back.AQSetupBlob.ArrayIf<uint8_t>(), nullptr);
  EXPECT_EQ(back.AQSetupBlob.Code(), 8192 + 17);
  EXPECT_EQ(back.AQSetupBlob.ArrayIf<uint8_t>()->values(), blob);
}

}  // namespace
}  // namespace ignova
