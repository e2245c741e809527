// Header files "*.cah": the stored bytes, the corrections on loading, the per-user folders, and that a
// damaged or truncated file changes nothing.
#include "data_file_test_support.h"
#include "params/header_file.h"
#include "params/record_writer.h"
#include "params/stored_text.h"
#include "shell/program_settings.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

// Encodes a header record and its rows to bytes, writes them as a file and loads that file into
// the live header, which is shared program state. SetLiveHeader puts recognisable other values
// there before a load, so a check can tell a header taken over whole from one left as it was. A
// failed load has to leave both the record and the rows alone and say why in a message. The
// dialogs that choose the file are tested at the end through prepared answers.
class HeaderFileTest : public test::DataFileTest {
 protected:
  // Belongs together with TwoRows(): the file holds no row number apart from EntryCount, so the 2
  // here must match the rows written behind the record. The four widths differ, so that two
  // exchanged fields would show in the bytes.
  static GlobalHeaderRecord TwoRowRecord() {
    GlobalHeaderRecord h;
    h.EntryCount = 2;
    h.ShowOnSave = true;
    h.BaseFileName = Variant("Run");
    h.BasePath = Variant("/d");
    h.MultiFile = true;
    h.UseRunningNr = true;
    h.DateFormatIndex = 1;
    h.DescriptionWidth = 1740;
    h.EntryWidth = 5385;
    h.UnitWidth = 1380;
    h.VariableNameWidth = 2115;
    h.RowHeight = 225;
    h.BaseExportPath = Variant("/e");
    return h;  // RecordTime and the reserved fields empty, as "Save ..." leaves them
  }
  // The first row has an entry and no default, the second a default and no entry, so each of the
  // two is seen both filled and empty.
  static std::vector<GlobalHeaderEntry> TwoRows() {
    return {GlobalHeaderEntry{"Op", "", "x", "", ""}, GlobalHeaderEntry{"T", "20", "", "C", "t"}};
  }
  // A header that differs from every file written here, to see that a failed load keeps it.
  static void SetLiveHeader() {
    GlobalHeader().EntryCount = 1;
    GlobalHeader().BaseFileName = Variant("Live");
    HeaderEntries() = {GlobalHeaderEntry{"Live row", "", "", "", ""}};
  }
};

// Numbers are stored low byte first: 1740 is 0x06CC and becomes CC 06. A true switch is FF FF. A
// variant text has the type code 08 00 before its two-byte length, while the texts of a row start
// with the length directly. An empty variant is two zero bytes.
TEST_F(HeaderFileTest, TwoRowsGoldenBytes) {
  const std::string expected = test::Bytes({
      0x01, 0x00, 0x00, 0x00,                          // format number
      0x02, 0x00,                                      // EntryCount
      0xFF, 0xFF,                                      // ShowOnSave
      0x08, 0x00, 0x03, 0x00, 'R', 'u', 'n',           // BaseFileName
      0x08, 0x00, 0x02, 0x00, '/', 'd',                // BasePath
      0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,              // MultiFile, UseRunningNr, UseDate
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00,              // DateFormatIndex, UseTime, TimeFormatIndex
      0xCC, 0x06, 0x09, 0x15, 0x64, 0x05, 0x43, 0x08,  // widths
      0xE1, 0x00,                                      // RowHeight
      0x00, 0x00, 0x00, 0x00,                          // RecordTime, reserved: empty
      0x08, 0x00, 0x02, 0x00, '/', 'e',                // BaseExportPath
      0x00, 0x00, 0x00, 0x00,                          // reserved: empty
      0x02, 0x00, 'O', 'p', 0x00, 0x00, 0x01, 0x00, 'x', 0x00, 0x00, 0x00, 0x00,  // row 1
      0x01, 0x00, 'T', 0x02, 0x00, '2', '0', 0x00, 0x00, 0x01, 0x00, 'C', 0x01, 0x00, 't',  // row 2
  });
  EXPECT_EQ(test::Hex(EncodeHeaderFile(TwoRowRecord(), TwoRows())), test::Hex(expected));

  ASSERT_TRUE(WriteHeaderFile(Path("two.cah"), TwoRowRecord(), TwoRows()));
  EXPECT_EQ(folder.ReadFile("two.cah"), expected);  // nothing behind the rows
}

TEST_F(HeaderFileTest, LoadingTakesTheFileOverWhole) {
  ASSERT_TRUE(WriteHeaderFile(Path("two.cah"), TwoRowRecord(), TwoRows()));
  SetLiveHeader();
  // Filled on purpose: a loader that skipped empty fields would leave this text standing and fail
  // the comparison.
  GlobalHeader().RecordTime = Variant(kNotDefined);
  ASSERT_TRUE(LoadHeaderFile(Path("two.cah")));
  EXPECT_EQ(GlobalHeader(), TwoRowRecord());
  EXPECT_TRUE(GlobalHeader().RecordTime.IsEmpty());  // the file's empty time, not the one before
  EXPECT_EQ(HeaderEntries(), TwoRows());
  EXPECT_TRUE(user->messages.empty());
}

// A count of 0 or -3 is read as 1, so the file must still hold one row behind the record, and the
// live count is corrected to match.
TEST_F(HeaderFileTest, ACountBelowOneReadsOneRow) {
  for (int16_t count : {int16_t{0}, int16_t{-3}}) {
    GlobalHeaderRecord h = TwoRowRecord();
    h.EntryCount = count;
    RecordWriter w;
    w.Int32(7);  // any format number is read and ignored
    w.Record(h);
    // Writes the row without a length in front, the way the rows lie in a header file; the reader
    // has only EntryCount to go by.
    w.ArrayAlone(std::vector<GlobalHeaderEntry>{GlobalHeaderEntry{"Only", "", "", "", ""}});
    folder.WriteFile("zero.cah", w.bytes());
    SetLiveHeader();
    ASSERT_TRUE(LoadHeaderFile(Path("zero.cah"))) << count;
    EXPECT_EQ(GlobalHeader().EntryCount, 1);
    ASSERT_EQ(HeaderEntries().size(), 1U);
    EXPECT_EQ(HeaderEntries()[0].Description, "Only");
  }
  // Writing corrects the count as well.
  GlobalHeaderRecord none = TwoRowRecord();
  none.EntryCount = 0;
  // The encoder gets a count of 0 and no rows at all, yet the result decodes to one row.
  EXPECT_EQ(DecodeHeaderFile(EncodeHeaderFile(none, {})).rows.size(), 1U);
}

// With the switch on, the two folders come from the program's paths instead of the file, while the
// base name is still the file's. With it off, the same file gives its own folders, "/d" and "/e".
TEST_F(HeaderFileTest, PerUserFoldersStayWhenUseWinUserIsOn) {
  ASSERT_TRUE(WriteHeaderFile(Path("two.cah"), TwoRowRecord(), TwoRows()));
  Settings().UseWinUser = true;
  ASSERT_TRUE(LoadHeaderFile(Path("two.cah")));
  EXPECT_EQ(TextOf(GlobalHeader().BasePath), ParamHooks().dataPath().string());
  EXPECT_EQ(TextOf(GlobalHeader().BaseExportPath), ParamHooks().exportPath().string());
  EXPECT_EQ(TextOf(GlobalHeader().BaseFileName), "Run");

  Settings().UseWinUser = false;
  ASSERT_TRUE(LoadHeaderFile(Path("two.cah")));
  EXPECT_EQ(TextOf(GlobalHeader().BasePath), "/d");
  EXPECT_EQ(TextOf(GlobalHeader().BaseExportPath), "/e");
}

// Every shorter file, cut at a record boundary or inside a record, is damaged: the loader's message
// names the file and the header stays as it was.
TEST_F(HeaderFileTest, ATruncatedFileChangesNothing) {
  const std::string whole = EncodeHeaderFile(TwoRowRecord(), TwoRows());
  // The 4 is the size of the format number in front of the record.
  const size_t recordEnd = 4 + EncodeRecord(TwoRowRecord()).size();
  const size_t firstRowEnd = recordEnd + EncodeRecord(TwoRows()[0]).size();
  // Proves that the cuts at the record boundaries are shorter than the whole file, so the loop
  // below really reaches them. A file that ends exactly behind a record is the case a reader could
  // take for complete.
  for (size_t cut : {size_t{0}, size_t{4}, recordEnd, firstRowEnd}) ASSERT_LT(cut, whole.size());
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    folder.WriteFile("cut.cah", whole.substr(0, cut));
    // Set anew for each length, so a header changed by one cut cannot pass as the starting state
    // of the next.
    SetLiveHeader();
    const GlobalHeaderRecord before = GlobalHeader();
    user->messages.clear();
    EXPECT_FALSE(LoadHeaderFile(Path("cut.cah"))) << cut;
    EXPECT_EQ(GlobalHeader(), before) << cut;
    ASSERT_EQ(HeaderEntries().size(), 1U) << cut;
    EXPECT_EQ(HeaderEntries()[0].Description, "Live row") << cut;
    ASSERT_EQ(user->messages.size(), 1U) << cut;
    EXPECT_NE(user->messages[0].text.find(Path("cut.cah").string()), std::string::npos);
    EXPECT_NE(user->messages[0].text.find("Nothing was loaded"), std::string::npos);
  }
}

// 32767 is the largest count the 16-bit field can hold, and not one row follows the record.
TEST_F(HeaderFileTest, AHugeRowCountIsRefusedBeforeAnythingGrows) {
  GlobalHeaderRecord h = TwoRowRecord();
  h.EntryCount = 32767;
  // The first four bytes of a valid file are its format number; the record with the large count is
  // put directly behind them.
  folder.WriteFile("huge.cah", EncodeHeaderFile(TwoRowRecord(), TwoRows()).substr(0, 4) + EncodeRecord(h));
  SetLiveHeader();
  EXPECT_FALSE(LoadHeaderFile(Path("huge.cah")));
  EXPECT_EQ(TextOf(GlobalHeader().BaseFileName), "Live");
}

TEST_F(HeaderFileTest, AFolderOrAMissingFileIsReported) {
  SetLiveHeader();
  EXPECT_FALSE(LoadHeaderFile(Path("Data")));
  EXPECT_FALSE(LoadHeaderFile(Path("missing.cah")));
  ASSERT_EQ(user->messages.size(), 2U);
  EXPECT_NE(user->messages[0].text.find("it is a folder"), std::string::npos);
  EXPECT_EQ(TextOf(GlobalHeader().BaseFileName), "Live");
}

// Both targets fail for a reason that holds for every user: one name is taken by a folder, the
// other lies in a folder that does not exist and is not created by the save.
TEST_F(HeaderFileTest, AFileThatCannotBeWrittenGetsTheWriteMessageAndTheOldFileStays) {
  folder.WriteFile("old.cah", "old bytes");
  // A folder in place of the target cannot be replaced, also by root.
  std::filesystem::create_directory(Path("taken.cah"));
  EXPECT_FALSE(WriteHeaderFile(Path("taken.cah"), TwoRowRecord(), TwoRows()));
  EXPECT_FALSE(WriteHeaderFile(Path("no folder/x.cah"), TwoRowRecord(), TwoRows()));
  ASSERT_EQ(user->messages.size(), 2U);
  EXPECT_EQ(user->messages[0].text,
            "Can't create file ( " + Path("taken.cah").string() + " ). It's open or write protected ?\rIs a directory");
  EXPECT_EQ(user->messages[0].title, "File write error ...");
  EXPECT_EQ(folder.ReadFile("old.cah"), "old bytes");
}

TEST_F(HeaderFileTest, AWriteProtectedFileOrFolderGetsTheWriteMessage) {
  folder.WriteFile("locked/old.cah", "old bytes");
  // The owner may list and enter the folder but not create, rename or delete anything in it, so a
  // save fails there for the existing name as well as for the new one.
  std::filesystem::permissions(Path("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // As an unprivileged user, since root writes anywhere.
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        EXPECT_FALSE(WriteHeaderFile(Path("locked/old.cah"), TwoRowRecord(), TwoRows()));
        EXPECT_FALSE(WriteHeaderFile(Path("locked/new.cah"), TwoRowRecord(), TwoRows()));
        // Counted inside the child, because the messages collected there never reach the parent's
        // memory.
        ASSERT_EQ(user->messages.size(), 2U);
        EXPECT_EQ(user->messages[1].text,
                  "Can't create file ( " + Path("locked/new.cah").string() +
                      " ). It's open or write protected ?\rPermission denied");
      },
      test::AsUnprivilegedOwnerOf(folder.path())));
  EXPECT_EQ(folder.ReadFile("locked/old.cah"), "old bytes");
  EXPECT_FALSE(std::filesystem::exists(Path("locked/new.cah")));
}

// The prepared answers are used up in order. When saving, "head" gets the extension and "head.cah"
// is not given a second one.
TEST_F(HeaderFileTest, TheSaveDialogAddsTheExtensionToANameWithoutOne) {
  user->fileAnswers = {Path("head"), Path("head.cah"), Path("head")};
  EXPECT_EQ(ChooseHeaderFile(true), Path("head.cah"));
  EXPECT_EQ(ChooseHeaderFile(true), Path("head.cah"));
  EXPECT_EQ(ChooseHeaderFile(false), Path("head")) << "a file to load is taken as chosen";
}

// An empty answer stands for Cancel and is passed on as no path. The cancelled dialog is recorded
// as well, so both requests can be checked.
TEST_F(HeaderFileTest, TheDialogsOfferHeaderFilesInTheSetupFolder) {
  user->fileAnswers = {std::nullopt, Path("a.cah")};
  EXPECT_EQ(ChooseHeaderFile(true), std::nullopt);
  EXPECT_EQ(ChooseHeaderFile(false), Path("a.cah"));
  ASSERT_EQ(user->fileRequests.size(), 2U);
  EXPECT_TRUE(user->fileRequests[0].save);
  EXPECT_EQ(user->fileRequests[0].title, "Header save as ...");
  EXPECT_EQ(user->fileRequests[1].title, "Header load ...");
  EXPECT_EQ(user->fileRequests[1].filter, "Ignova header|*.cah");
  EXPECT_EQ(user->fileRequests[1].folder, ParamHooks().setupPath());
}

}  // namespace
}  // namespace ignova
