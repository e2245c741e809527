// The call journal: one JSON object per line, its keys in a fixed order, read back as written.
#include "platform/flexpro/call_journal.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ignova {
namespace {

// Four calls are journaled and compared with the exact text, so key order, spacing and escaping
// all count. Sequence numbers start at 1 and also count the release.
TEST(CallJournal, WritesOneOrderedObjectPerLine) {
  CallJournal journal;
  journal.Record("Application", "Visible", {CallValue::Bool(false)});
  // The path carries a quote and a backslash, so both must come out escaped for the line to stay
  // valid JSON.
  journal.Record("Databases", "Open", {CallValue::Text("/data/a \"b\"\\c.fpd"), CallValue::Int32(1)},
                 CallValue::Object("Database 1"));
  // The line break in the error must be written as an escape; a raw one would split the object
  // over two lines.
  journal.Record("Application", "RunMacro", {CallValue::Text("ZEL")}, std::nullopt, "macro failed\n");
  journal.RecordRelease("Application");
  EXPECT_EQ(journal.Text(),
            "{\"seq\":1,\"object\":\"Application\",\"member\":\"Visible\",\"args\":[{\"type\":\"bool\",\"value\":false}],"
            "\"result\":null,\"error\":null}\n"
            "{\"seq\":2,\"object\":\"Databases\",\"member\":\"Open\",\"args\":[{\"type\":\"text\",\"value\":"
            "\"/data/a \\\"b\\\"\\\\c.fpd\"},{\"type\":\"int32\",\"value\":1}],\"result\":{\"type\":\"object\","
            "\"value\":\"Database 1\"},\"error\":null}\n"
            "{\"seq\":3,\"object\":\"Application\",\"member\":\"RunMacro\",\"args\":[{\"type\":\"text\",\"value\":\"ZEL\"}],"
            "\"result\":null,\"error\":\"macro failed\\n\"}\n"
            "{\"seq\":4,\"object\":\"Application\",\"member\":\"Release\",\"args\":[],\"result\":null,\"error\":null}\n");
}

TEST(CallJournal, ReadsBackEveryValueType) {
  CallJournal journal;
  // The text mixes non-ASCII letters, a tab and a control character, and the result is an empty
  // list, which must not come back as no result.
  journal.Record("o", "m",
                 {CallValue::Empty(), CallValue::Bool(true), CallValue::Int16(-3), CallValue::Int32(33558528),
                  CallValue::Double(0.1), CallValue::Text("Grüße\t\x01"), CallValue::Texts({"a", "b"}),
                  CallValue::Object("Database 1:\\Reference")},
                 CallValue::Texts({}));
  journal.RecordRelease("o");
  EXPECT_EQ(ParseJournal(journal.Text()), journal.Calls());
}

TEST(CallJournal, ALineThatIsNoCallIsRefusedWithItsNumber) {
  for (const char* text : {"{\"seq\":1,\"object\":\"o\",\"member\":\"m\",\"args\":[]}\nnot json\n",
                           "{\"seq\":1,\"object\":\"o\",\"member\":\"m\",\"args\":[]}\n{\"seq\":2}\n",
                           "{\"seq\":1,\"object\":\"o\",\"member\":\"m\",\"args\":[]}\n"
                           "{\"seq\":2,\"object\":\"o\",\"member\":\"m\",\"args\":[{\"type\":\"blob\",\"value\":1}]}\n"}) {
    try {
      ParseJournal(text);
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
  }
  // Blank lines and lines of spaces are skipped, not refused.
  EXPECT_TRUE(ParseJournal("\n  \n").empty());
}

}  // namespace
}  // namespace ignova
