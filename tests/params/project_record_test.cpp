// The customer project record: reset and project files.
#include "params/project_record.h"
#include "params/record_reader.h"
#include "params/record_writer.h"
#include "params_test_support.h"
#include "record_filler.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

// Checks that a reset clears the dialog's fields of a project record and nothing more, and that
// the record comes back unchanged from its file. The reset starts from a filled record, so a field
// that was left alone still shows its old value. The file tests encode a record and compare what
// decoding returns or throws.
TEST(ZELProjectReset, EmptiesTheDialogFieldsAndKeepsTheRest) {
  ZELProjectRecord p = test::FilledRecord<ZELProjectRecord>();
  const ZELProjectRecord before = p;
  ResetZELProject(p);
  EXPECT_EQ(p.DefaultReferenceFile, Variant(""));
  EXPECT_EQ(p.OverallFlow, Variant(""));
  EXPECT_EQ(p.Plant, Variant(""));
  EXPECT_EQ(p.RatedSpeed, Variant(""));
  EXPECT_EQ(p.ComprSingle, Variant(int16_t{0}));
  EXPECT_EQ(p.ComprDouble, Variant(int16_t{0}));
  // Entries 0 to 15 are cleared; entry 16, checked after the loop, must keep its filled value.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(p.Cyl_HE[i], Variant(int16_t{0}));
    EXPECT_EQ(p.VibSensor_Acc[i], Variant(int16_t{0}));
    EXPECT_EQ(p.VibSensor_Loc[i], Variant(""));
    EXPECT_EQ(p.RATED_Ratio[i], Variant(""));
  }
  EXPECT_EQ(p.Cyl_HE[16], before.Cyl_HE[16]);
  EXPECT_EQ(p.RATED_Ratio[16], before.RATED_Ratio[16]);
  EXPECT_EQ(p.Reserved38to57, before.Reserved38to57);
  EXPECT_EQ(p.Reserved58to67, before.Reserved58to67);
}

TEST(ZELProjectFile, TextsAreKeptExactly) {
  ZELProjectRecord p;
  ResetZELProject(p);
  p.Plant = Variant("Verdichterstation Süd");
  p.MolWeight = Variant("16-18");
  // A word in this field must come back as text, not as a number or an empty value.
  p.CylDiameter[0] = Variant("viel");
  p.Cyl_CE[2] = Variant(int16_t{2});
  const ZELProjectRecord back = DecodeProjectFile(EncodeProjectFile(p));
  EXPECT_EQ(back, p);
  EXPECT_EQ(back.CylDiameter[0].ToText(), "viel");
}

TEST(ZELProjectFile, FormatNumberIsIgnored) {
  std::string bytes = EncodeProjectFile(ZELProjectRecord{});
  bytes[0] = 7;
  EXPECT_EQ(DecodeProjectFile(bytes), ZELProjectRecord{});
}

TEST(ZELProjectFile, DamagedFileIsRefused) {
  const std::string bytes = EncodeProjectFile(test::FilledRecord<ZELProjectRecord>());
  // The lengths cover an empty file, a cut within the first bytes, a cut in the middle and a file
  // missing just its last byte.
  for (size_t length : {size_t{0}, size_t{3}, size_t{4}, bytes.size() / 2, bytes.size() - 1}) {
    EXPECT_THROW(DecodeProjectFile(std::string_view(bytes).substr(0, length)), FileFormatError) << length;
  }
}

}  // namespace
}  // namespace ignova
