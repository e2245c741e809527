// OK of the open parameter dialog: a refusal keeps it open on the failing page with the repaired scale
// factors; a valid dialog is stored and closes.
#include "parameter_dialog_fixture.h"

#include "params/cycle_records.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace ignova::test {
namespace {

TEST_F(ParameterDialogTest, OkRefusesAnInvalidDialogAndStoresAValidOne) {
  ParameterDialog& d = Open(3);
  d.Control<QLineEdit>("txtScopBuffer")->setText("1");
  Channels().SetValue(0, "60007", 0.0);
  d.Control<QPushButton>("cmdOK")->click();
  ASSERT_EQ(OpenParameterDialog(), &d);
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_EQ(ui_->messages.back().text,
            "Can't save parameter\rFollowing settings are incorrect:\rScopebuffer >= 2 <= 32767\r");
  EXPECT_EQ(d.Tabs()->currentIndex(), 0);
  EXPECT_EQ(Number(Channels(), 0, "60007"), 1.0f);
  EXPECT_NE(MessParameter().ScopeBuffer, 1);

  d.Control<QLineEdit>("txtScopBuffer")->setText("40");
  d.Control<QLineEdit>("txtMotorBezeichnung")->setText("Renamed");
  d.Control<QPushButton>("cmdOK")->click();
  EXPECT_EQ(OpenParameterDialog(), nullptr);
  EXPECT_EQ(MotorData().Designation, "Renamed");
  EXPECT_EQ(MessParameter().ScopeBuffer, 40);
  EXPECT_EQ(MotorData().ScaleFactor[0], 1.0f);
}

// Data recorded on both edges of a CDM sensor: the dialog shows 1800 pulses with the box ticked. Where
// the box cannot be changed (locked in data view, hidden on demo hardware) an unchanged OK stores the
// 3600 pulses at 1° it loaded: the set stays as it was and data view keeps its cycles.
TEST_F(ParameterDialogTest, AnUnchangedOkKeepsABothEdgeCountWhereTheBoxCannotBeChanged) {
  struct Case {
    const char* name;
    const char* adType;
    bool dataView;
  };
  for (const Case& c : {Case{"data view", "KORVIN", true}, Case{"data view on demo hardware", "DEMO", true},
                        Case{"demo hardware", "DEMO", false}}) {
    SCOPED_TRACE(c.name);
    Settings().ADType = c.adType;
    Controls().SetButtonEnabled("Return", c.dataView);
    MessParameter().CdmPerCycle = 3600;
    MessParameter().ResolutionIndex = 5;
    MessParameter().SensorType = Variant(int16_t{0});
    BerechnungsParameter().CdmBothEdges = Variant::Bool(true);
    CyclesRecorded() = 7;
    ParameterDialog& d = Open(0);
    ASSERT_EQ(Text(d, "txtCDMCount"), "1800");
    ASSERT_TRUE(Ticked(d, "chkCDMBothEdges"));
    d.Control<QPushButton>("cmdOK")->click();
    ASSERT_EQ(OpenParameterDialog(), nullptr) << (ui_->messages.empty() ? "" : ui_->messages.back().text);
    EXPECT_EQ(MessParameter().CdmPerCycle, 3600);
    EXPECT_EQ(MessParameter().ResolutionIndex, 5);
    EXPECT_TRUE(VariantIsTrue(BerechnungsParameter().CdmBothEdges));
    EXPECT_EQ(CyclesRecorded(), 7) << "the cycle buffer is not rebuilt";
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace ignova::test
