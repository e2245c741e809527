// OK of the open parameter dialog: a refusal keeps it open on the failing page with the repaired scale
// factors; a valid dialog is stored and closes.
#include "parameter_dialog_fixture.h"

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

}  // namespace
}  // namespace ignova::test
