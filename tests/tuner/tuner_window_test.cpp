/*
 * Drives the tuner window with simulated mouse and keyboard input and checks what it shows and
 * what it writes. A typical test puts a Setup6.ini into a temporary folder, opens the window,
 * which loads the file when first shown, changes controls, then clicks Button1 to save or Button2
 * to drop the edits, and compares the file's bytes. Messages to the user go to a scripted
 * interface, where the tests read them. Controls are looked up by object name, so renaming one
 * breaks these tests.
 */
#include "tuner/ui/tuner_window.h"

#include "shell/file_io.h"
#include "shell/prompt.h"
#include "support/child_process.h"
#include "support/temp_program_folder.h"
#include "tuner/tuner_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ignova {
namespace {

using test::TempProgramFolder;
using test::TestDataFolder;

std::string FixtureBytes() { return ReadWholeFile(TestDataFolder() / "tuner" / "Setup6.ini").value_or(""); }

std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // A missing pattern is reported here, because the expected bytes would otherwise lack one change
  // and the final comparison would be hard to read. Only the first occurrence is replaced, so the
  // pattern for the video memory carries its section heading to hit the right line.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Gives each test its own folder, scripted interface and window. The window is not created in
// SetUp, so a test can first write the file that it should load.
class TunerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ui = std::make_unique<ScriptedUserInterface>();
    // The pointer is taken before ownership moves away in the next call. The fixture only borrows
    // the object, to read its messages.
    ui_ = ui.get();
    InstallUserInterface(std::move(ui));
  }

  std::filesystem::path SettingsPath() const { return folder_.path() / "Setup6.ini"; }
  std::string FileBytes() const { return folder_.ReadFile("Setup6.ini"); }

  // Shows the window and waits until it is active, which loads the file.
  void Open(const std::filesystem::path& file) {
    // A second call in the same test builds the new window first and then destroys the old one.
    window_ = std::make_unique<TunerWindow>(file);
    window_->show();
    window_->activateWindow();
    // A failed ASSERT leaves Open but not the test that called it; the test goes on and its later
    // expectations fail as well.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    ASSERT_TRUE(window_->Loaded());
  }
  void OpenFixture() {
    folder_.WriteFile("Setup6.ini", FixtureBytes());
    Open(SettingsPath());
  }

  template <typename T>
  T* Find(const char* name) const {
    // A wrong name or a wrong widget type both give null. That is reported with the name, but null
    // is still returned, since ASSERT cannot be used in a function that returns a value.
    T* control = window_->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QTabWidget* Pages() const { return Find<QTabWidget>("PageControl1"); }

  // Brings the control's page to the front, as the user would before using it.
  void ShowPageOf(QWidget* control) const {
    QTabWidget* pages = Pages();
    for (int i = 0; i < pages->count(); ++i) {
      // isAncestorOf also finds controls nested in group boxes or layouts of a page. A control
      // that lies on no page leaves the current page in front.
      if (pages->widget(i)->isAncestorOf(control)) pages->setCurrentIndex(i);
    }
  }
  void Click(const char* name) const {
    // QAbstractButton covers push buttons and check boxes, so one helper serves both.
    auto* button = Find<QAbstractButton>(name);
    ShowPageOf(button);
    // On the box's indicator: a check box reacts only on its indicator and caption, not on the whole
    // width its layout gives it.
    const bool checkBox = qobject_cast<QCheckBox*>(button) != nullptr;
    QTest::mouseClick(button, Qt::LeftButton, {}, checkBox ? QPoint(8, button->height() / 2) : button->rect().center());
  }
  void Type(const char* name, const QString& text) const {
    auto* edit = Find<QLineEdit>(name);
    ShowPageOf(edit);
    edit->setFocus();
    // Selecting and deleting first makes the text replace the old one. With an empty text the
    // field simply ends up empty. Key events are used instead of setText so that the field's own
    // input rules apply.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  void TypeInSpin(const char* name, const QString& text) const {
    auto* spin = Find<QSpinBox>(name);
    ShowPageOf(spin);
    spin->setFocus();
    // Same steps as for a line edit, but the keys go to the spin box, which applies its range to
    // what is typed.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, text);
  }
  void TypeInCombo(const char* name, const QString& text) const {
    auto* combo = Find<QComboBox>(name);
    ShowPageOf(combo);
    combo->setFocus();
    // lineEdit() is null for a list that cannot be edited, so this helper is for editable ones
    // such as DiskSpaceCombo.
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo, Qt::Key_Backspace);
    QTest::keyClicks(combo, text);
  }
  void Choose(const char* name, int index) const {
    auto* list = Find<QComboBox>(name);
    ShowPageOf(list);
    // Sets the index directly, counted from 0, without opening the list.
    list->setCurrentIndex(index);
  }
  bool Checked(const char* name) const { return Find<QCheckBox>(name)->isChecked(); }
  QString Text(const char* name) const { return Find<QLineEdit>(name)->text(); }

  // Members are destroyed in reverse order, so the window goes before the folder that holds its
  // file.
  TempProgramFolder folder_;
  ScriptedUserInterface* ui_ = nullptr;
  std::unique_ptr<TunerWindow> window_;
};

TEST_F(TunerWindowTest, TheWindowCarriesTheControlNames) {
  folder_.WriteFile("Setup6.ini", FixtureBytes());
  // The window is built but not shown. Names, title, size and list entries must therefore come
  // from the constructor and not from the load.
  window_ = std::make_unique<TunerWindow>(SettingsPath());
  EXPECT_EQ(window_->windowTitle(), "Acquilon tuner utility V6.4.2 b2");
  EXPECT_EQ(window_->size(), QSize(1036, 446));

  std::vector<std::string> names = {"ADNilCheck", "Button1", "Button2", "MemoryResetButton", "KorvinWarningLabel",
                                    "DTLabel"};
  // Takes the names from the key table, so a key added there without a matching control fails
  // here. Some keys have a second control in field, which is checked when it is not empty.
  for (const TunerKey& key : TunerKeys()) {
    names.emplace_back(key.control);
    if (!key.field.empty()) names.emplace_back(key.field);
  }
  for (const std::string& name : names) {
    EXPECT_NE(window_->findChild<QWidget*>(QString::fromStdString(name)), nullptr) << name;
  }

  const std::pair<const char*, const char*> pages[] = {
      {"AddonsTabSheet", "Add-on options"}, {"MemoryTabSheet", "Memory management"}, {"KorvinTabSheet", "Korvin"},
      {"SpectrumTabSheet", "Spectrum"},     {"DTTabSheet", "DT"},                    {"ModulesTabSheet", "Modules"},
      {"GPSTabSheet", "GPS"},               {"CanTabSheet", "CAN"},                  {"StoringTabSheet", "Storing"},
      {"AOTabSheet", "AO"},                 {"TabSheet2", "Visuals"},
  };
  QTabWidget* tabs = Pages();
  // Must stop the test on a mismatch: the loop indexes the array by tab number, and a twelfth tab
  // would read past its end.
  ASSERT_EQ(tabs->count(), 11);
  for (int i = 0; i < tabs->count(); ++i) {
    EXPECT_EQ(tabs->widget(i)->objectName(), pages[i].first);
    EXPECT_EQ(tabs->tabText(i), pages[i].second);
  }
  // The position matters, not just the wording: index 6 is the entry that is saved as code 136.
  EXPECT_EQ(Find<QComboBox>("CharacterSetComboBox")->itemText(6),
            "Traditional Chinese+Taiwanese character set  (CHINESEBIG5)");
  EXPECT_TRUE(Find<QComboBox>("DiskSpaceCombo")->isEditable());
  EXPECT_FALSE(Find<QComboBox>("ThreadPriorityComboBox")->isEditable());
  EXPECT_EQ(Find<QSpinBox>("VideoMemEdit")->maximum(), 300);
}

TEST_F(TunerWindowTest, LoadsOnceWhenFirstShown) {
  folder_.WriteFile("Setup6.ini", FixtureBytes());
  window_ = std::make_unique<TunerWindow>(SettingsPath());
  EXPECT_FALSE(window_->Loaded());
  EXPECT_FALSE(Checked("VoiceEventsCheckBox"));  // design state until the window is shown
  window_->show();  // shown, not yet active: it must not offer empty fields
  EXPECT_TRUE(window_->Loaded());
  EXPECT_TRUE(Checked("VoiceEventsCheckBox"));
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  EXPECT_EQ(Pages()->currentIndex(), 0);

  // Coming back to the window does not load again: the controls are the copy being edited.
  Click("VoiceEventsCheckBox");
  // Changes the file behind the window's back. A second load would check both boxes, whereas the
  // unsaved click has just cleared the first.
  folder_.WriteFile("Setup6.ini", "[General]\r\nEnableVoice=1\r\nShowPinInfos=1\r\n");
  // Sends the event by hand, as if the user had come back from another window.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(window_.get(), &activate);
  EXPECT_FALSE(Checked("VoiceEventsCheckBox"));
  EXPECT_FALSE(Checked("ShowPinInfosCheckBox"));
}

TEST_F(TunerWindowTest, ShowsTheFile) {
  OpenFixture();
  // Many of the fixture's values differ from the defaults, for example 25000 against 20000 for
  // IBEdit and 20000 against 5000 for the sample rate, so a window that showed defaults would
  // fail.
  EXPECT_TRUE(Checked("VoiceEventsCheckBox"));
  EXPECT_EQ(Text("SetupSampleRateEdit"), "20000");
  EXPECT_EQ(Text("IBEdit"), "25000");
  EXPECT_EQ(Text("NBNETEdit"), "250000");
  EXPECT_EQ(Text("SpecEdit1"), "2");
  EXPECT_EQ(Find<QComboBox>("CharacterSetComboBox")->currentIndex(), 2);  // 0x80: SHIFTJIS
  EXPECT_EQ(Find<QComboBox>("SpectrumExtClockComboBox")->currentIndex(), 1);
  EXPECT_EQ(Find<QComboBox>("ThreadPriorityComboBox")->currentText(), "High");
  EXPECT_EQ(Find<QComboBox>("CPUCoresComboBox")->currentText(), "From number of processors");
  EXPECT_EQ(Find<QComboBox>("KorvinClockOutPinComboBox")->currentText(), "Ext. ClockOut0");
  EXPECT_EQ(Find<QComboBox>("DiskSpaceCombo")->currentText(), "50");
  EXPECT_EQ(Find<QSpinBox>("VideoMemEdit")->value(), 128);
  EXPECT_EQ(Find<QSpinBox>("FillBufEdit")->value(), 60);
  EXPECT_EQ(Find<QSpinBox>("DTSpinEdit")->value(), 2);
  EXPECT_TRUE(Checked("EnableDelayCB"));
  EXPECT_EQ(Find<QSpinBox>("DelayEdit")->value(), 20);
  // The fixture stores -1 for the read delay: the box stays unchecked and the field keeps its
  // design value of 0.
  EXPECT_FALSE(Checked("RS232ReadDelayCheckBox"));
  EXPECT_EQ(Find<QSpinBox>("RS232ReadDelaySpinEdit")->value(), 0);
  EXPECT_TRUE(Checked("UseAMPQ10VOutCheckBox"));
  EXPECT_FALSE(Checked("ADNilCheck"));
}

TEST_F(TunerWindowTest, OkWritesTheChangedKeysAndKeepsEveryOtherByte) {
  OpenFixture();
  const std::string original = FileBytes();

  Click("VoiceEventsCheckBox");
  Type("IBEdit", "32000");
  TypeInSpin("VideoMemEdit", "200");
  Type("SpecEdit2", "7");
  Choose("SpectrumExtClockComboBox", 3);
  Choose("CharacterSetComboBox", 5);
  // The box comes first, because its spin field is disabled and takes no keys until the box is
  // checked.
  Click("RS232ReadDelayCheckBox");
  TypeInSpin("RS232ReadDelaySpinEdit", "15");
  // One click changes two lines, since checking this box clears UseAMPQ10VOut.
  Click("UseAD10VforAMPQCheckBox");
  TypeInCombo("DiskSpaceCombo", "25");
  Choose("ThreadPriorityComboBox", 2);
  Click("DTCheckBox");
  // Unlike the buffer sizes, an empty update rate is not refused; it is saved as 33.
  Type("AcquisitionRateEdit", "");
  Type("AAFName1Edit", "800 Hz");
  Find<QSpinBox>("KorvinClockOutCardNrSpinEdit")->stepUp();
  TypeInSpin("FillBufEdit", "");  // a spin field without a number holds its lower bound
  Click("Button1");

  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(ui_->messages.empty());
  std::string expected = original;
  // One pair for each line that must change. Character set index 5 is saved as 134, the card
  // number goes one step from 1 to 2, and the emptied fill level becomes its lower bound, 10. The
  // disabled master card number does not appear, because it keeps its value.
  const std::pair<const char*, const char*> changes[] = {
      {"EnableVoice=1", "EnableVoice=0"},
      {"IBSize=25000", "IBSize=32000"},
      {"[Video]\r\nMemory=128", "[Video]\r\nMemory=200"},
      {"BoardID2=1", "BoardID2=7"},
      {"ExtRange=1", "ExtRange=3"},
      {"CharSetCode=0x80", "CharSetCode=134"},
      {"SlmSleepOnRead=-1", "SlmSleepOnRead=15"},
      {"UseAMPQ10VOut=1", "UseAMPQ10VOut=0"},
      {"UseAD10VforAMPQ=0", "UseAD10VforAMPQ=1"},
      {"DiskSpaceLeft=50", "DiskSpaceLeft=25"},
      {"ThreadPriority=1", "ThreadPriority=2"},
      {"MultiCardSupport=1", "MultiCardSupport=0"},
      {"AcquisitionRate=50", "AcquisitionRate=33"},
      {"AAFRange1=1000 Hz", "AAFRange1=800 Hz"},
      {"OutCanTrgOnCardNr=1", "OutCanTrgOnCardNr=2"},
      {"FillPercentBuf=60", "FillPercentBuf=10"},
  };
  // The changes are applied to the original text, so the comparison covers the whole file: a moved
  // line or lost spacing fails as much as a wrong value.
  for (const auto& [from, to] : changes) expected = ReplaceOnce(expected, from, to);
  EXPECT_EQ(FileBytes(), expected);
}

TEST_F(TunerWindowTest, CancelAndTheTitleBarWriteNothing) {
  OpenFixture();
  const std::string original = FileBytes();
  Click("VoiceEventsCheckBox");
  Type("IBEdit", "1");
  // The reset changes many fields at once, yet it too lives only in the controls until Button1 is
  // clicked.
  Click("MemoryResetButton");
  Click("Button2");
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(FileBytes(), original);

  Open(SettingsPath());
  // This box would write nine zeros into [Hardware] on a save, so closing by the title bar must
  // not count as one.
  Click("ADNilCheck");
  Click("ShowPinInfosCheckBox");
  window_->close();
  EXPECT_EQ(FileBytes(), original);
}

TEST_F(TunerWindowTest, WithoutAFileOkCreatesItWithEveryKey) {
  // No file was written before, and Open still expects a finished load: a missing file means
  // defaults, not an error.
  Open(SettingsPath());
  EXPECT_EQ(Text("DBAIEdit"), "400000");
  EXPECT_EQ(Text("SetupSampleRateEdit"), "5000");
  EXPECT_EQ(Find<QComboBox>("KorvinClockOutPinComboBox")->currentText(), "Int. ClockOut1");
  EXPECT_EQ(Find<QComboBox>("CPUCoresComboBox")->currentText(), "1");
  // The default of SlmSleep is -1, which leaves the box unchecked and its field disabled.
  EXPECT_FALSE(Find<QSpinBox>("DelayEdit")->isEnabled());
  Click("ADNilCheck");
  Click("Button1");

  EXPECT_FALSE(window_->isVisible());
  ProfileDocument doc;
  ASSERT_TRUE(doc.Load(SettingsPath()));
  // Reads the new file back and goes through the whole key table, so a key that the save leaves
  // out is named in the failure.
  for (const TunerKey& key : TunerKeys()) EXPECT_TRUE(doc.Get(key.section, key.key).has_value()) << key.key;
  for (std::string_view key : NoHardwareKeys()) EXPECT_EQ(doc.Get("Hardware", key), "0") << key;
  EXPECT_EQ(doc.Get("ModulesGeneral", "SlmSleep"), "-1");
  EXPECT_EQ(doc.Get("Strmx", "OutCanTrgOnPinNr"), "2");
}

TEST_F(TunerWindowTest, JunkInTheFile) {
  // Each kind of control handles junk in its own way. Boxes and spin fields fall back to their
  // defaults, lists show no selection, and edits read as text show the junk itself. The sample
  // rate is read as a number, so its empty text gives the default, 5000 for a DaqType that is no
  // number.
  const std::string junk =
      "[Hardware]\r\nDaqType=eight\r\n"
      "[General]\r\nEnableVoice=yes\r\nCharSetCode=abc\r\nAcquisitionRate=fast\r\nSetupSampleRate=\r\n"
      "[Memory]\r\nDBAISize=lots\r\n"
      "[Video]\r\nMemory=huge\r\n"
      "[Spectrum]\r\nExtRange=wide\r\n"
      "[ModulesGeneral]\r\nSlmSleep=soon\r\nForgetSLM=maybe\r\n"
      "[AO]\r\nFillPercentBuf=-\r\n";
  folder_.WriteFile("Setup6.ini", junk);
  Open(SettingsPath());
  EXPECT_FALSE(Checked("VoiceEventsCheckBox"));
  EXPECT_EQ(Find<QComboBox>("CharacterSetComboBox")->currentIndex(), -1);
  EXPECT_EQ(Find<QComboBox>("SpectrumExtClockComboBox")->currentIndex(), -1);
  EXPECT_EQ(Text("AcquisitionRateEdit"), "fast");
  EXPECT_EQ(Text("SetupSampleRateEdit"), "5000");
  EXPECT_EQ(Text("DBAIEdit"), "lots");
  EXPECT_EQ(Find<QSpinBox>("VideoMemEdit")->value(), 64);
  EXPECT_EQ(Find<QSpinBox>("FillBufEdit")->value(), 50);
  EXPECT_FALSE(Checked("EnableDelayCB"));
  EXPECT_TRUE(Checked("ForgetSLMCB"));

  // A buffer size that is no number is refused: the window stays open at that field, nothing is written.
  Pages()->setCurrentIndex(0);
  Click("Button1");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("\"lots\""), std::string::npos) << ui_->messages[0].text;
  EXPECT_NE(ui_->messages[0].text.find("Analog inputs, direct buffer"), std::string::npos);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(Pages()->currentWidget()->objectName(), "MemoryTabSheet");
  EXPECT_TRUE(Find<QLineEdit>("DBAIEdit")->hasFocus());
  EXPECT_EQ(FileBytes(), junk);

  Type("DBAIEdit", "300000");
  Click("Button1");
  EXPECT_FALSE(window_->isVisible());
  ProfileDocument doc;
  ASSERT_TRUE(doc.Load(SettingsPath()));
  EXPECT_EQ(doc.Get("Memory", "DBAISize"), "300000");
  // The successful save replaces junk by what the control showed: yes became an unchecked box, so
  // 0 is written.
  EXPECT_EQ(doc.Get("General", "EnableVoice"), "0");
  EXPECT_EQ(doc.Get("General", "CharSetCode"), "abc");  // what the list cannot show is kept
  EXPECT_EQ(doc.Get("Spectrum", "ExtRange"), "wide");
  EXPECT_EQ(doc.Get("General", "AcquisitionRate"), "33");
  EXPECT_EQ(doc.Get("General", "SetupSampleRate"), "5000");
  EXPECT_EQ(doc.Get("Video", "Memory"), "64");
  EXPECT_EQ(doc.Get("ModulesGeneral", "SlmSleep"), "-1");
  EXPECT_EQ(doc.Get("ModulesGeneral", "ForgetSLM"), "1");
  EXPECT_EQ(doc.Get("AO", "FillPercentBuf"), "50");
  // No control shows DaqType; it is written only when ADNilCheck is checked, so its junk stays as
  // it was.
  EXPECT_EQ(doc.Get("Hardware", "DaqType"), "eight");
}

TEST_F(TunerWindowTest, ATextTheFileCannotStoreIsRefusedAndTheWindowStaysOpen) {
  OpenFixture();
  const std::string original = FileBytes();
  Click("VoiceEventsCheckBox");
  // Pasted, as the keyboard of a test bed rarely has it: the Ohm sign has no Windows-1252 byte.
  Type("AAFName2Edit", "120 Hz ");
  Find<QLineEdit>("AAFName2Edit")->insert(QChar(0x2126));
  // Leaves the page of the bad field, so that the window has to bring it back to the front itself.
  Pages()->setCurrentIndex(0);
  Click("Button1");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("Filter 02Hex"), std::string::npos) << ui_->messages[0].text;
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(Pages()->currentWidget()->objectName(), "ModulesTabSheet");
  EXPECT_TRUE(Find<QLineEdit>("AAFName2Edit")->hasFocus());
  EXPECT_EQ(FileBytes(), original);

  Type("AAFName2Edit", "120 Hz ");
  Find<QLineEdit>("AAFName2Edit")->insert(QChar(0xB5));  // the micro sign is stored
  Click("Button1");
  EXPECT_FALSE(window_->isVisible());
  std::string expected = ReplaceOnce(original, "EnableVoice=1", "EnableVoice=0");
  // The file stores the micro sign as the single byte B5. The space typed before it stays, since
  // it is no longer at the end of the value.
  expected = ReplaceOnce(expected, "AAFRange2=120 Hz", "AAFRange2=120 Hz \xB5");
  // A save writes the character set code in decimal even when the list was not touched.
  expected = ReplaceOnce(expected, "CharSetCode=0x80", "CharSetCode=128");
  EXPECT_EQ(FileBytes(), expected);
}

TEST_F(TunerWindowTest, EnableRules) {
  OpenFixture();
  auto* delay = Find<QSpinBox>("DelayEdit");
  auto* readDelay = Find<QSpinBox>("RS232ReadDelaySpinEdit");
  EXPECT_TRUE(delay->isEnabled());
  EXPECT_FALSE(readDelay->isEnabled());
  EXPECT_TRUE(Find<QSpinBox>("DTSpinEdit")->isEnabled());
  EXPECT_TRUE(Find<QLabel>("DTLabel")->isEnabled());

  // Each click reverses one box, so the three fields and the label must all switch to the opposite
  // of the state checked above.
  Click("EnableDelayCB");
  Click("RS232ReadDelayCheckBox");
  Click("DTCheckBox");
  EXPECT_FALSE(delay->isEnabled());
  EXPECT_TRUE(readDelay->isEnabled());
  EXPECT_FALSE(Find<QSpinBox>("DTSpinEdit")->isEnabled());
  EXPECT_FALSE(Find<QLabel>("DTLabel")->isEnabled());

  Click("Button1");
  ProfileDocument doc;
  ASSERT_TRUE(doc.Load(SettingsPath()));
  EXPECT_EQ(doc.Get("ModulesGeneral", "SlmSleep"), "-1");
  // The read delay box is now checked while its field was never changed, so the design value 0 is
  // written and no longer -1.
  EXPECT_EQ(doc.Get("ModulesGeneral", "SlmSleepOnRead"), "0");
  EXPECT_EQ(doc.Get("DTDaq", "MultiCardSupport"), "0");
  // A disabled field is still saved: switching the card support off keeps the master card number 2
  // for later.
  EXPECT_EQ(doc.Get("DTDaq", "MasterCardID"), "2");
}

TEST_F(TunerWindowTest, TheTenVoltBoxesExcludeEachOther) {
  folder_.WriteFile("Setup6.ini", "[ModulesGeneral]\r\nUseAMPQ10VOut=1\r\nUseAD10VforAMPQ=1\r\n");
  Open(SettingsPath());
  EXPECT_FALSE(Checked("UseAMPQ10VOutCheckBox"));
  EXPECT_TRUE(Checked("UseAD10VforAMPQCheckBox"));

  // Checking one box clears the other.
  Click("UseAMPQ10VOutCheckBox");
  EXPECT_TRUE(Checked("UseAMPQ10VOutCheckBox"));
  EXPECT_FALSE(Checked("UseAD10VforAMPQCheckBox"));
  // Clearing a box must not check its partner: both off is a valid state.
  Click("UseAMPQ10VOutCheckBox");
  EXPECT_FALSE(Checked("UseAMPQ10VOutCheckBox"));
  EXPECT_FALSE(Checked("UseAD10VforAMPQCheckBox"));
  // Starts from both off and checks them one after the other, so that the exclusion is also seen
  // right after a click on the other box.
  Click("UseAD10VforAMPQCheckBox");
  Click("UseAMPQ10VOutCheckBox");
  EXPECT_TRUE(Checked("UseAMPQ10VOutCheckBox"));
  EXPECT_FALSE(Checked("UseAD10VforAMPQCheckBox"));
}

TEST_F(TunerWindowTest, MemoryResetSetsTheDefaultsButNotTheNetBuffers) {
  OpenFixture();
  const std::string original = FileBytes();
  // One edit to a field that the reset covers and one to a net buffer that it must leave alone.
  Type("DBAIEdit", "1");
  Type("DBNETEdit", "123456");
  Click("MemoryResetButton");
  EXPECT_EQ(Text("DBAIEdit"), "400000");
  EXPECT_EQ(Text("IBEdit"), "20000");
  EXPECT_EQ(Text("RBEdit"), "20000");
  EXPECT_EQ(Text("NBSLMEdit"), "5000");
  EXPECT_EQ(Text("FFTHistorySize"), "500000");
  EXPECT_EQ(Find<QSpinBox>("VideoMemEdit")->value(), 64);
  EXPECT_EQ(Text("DBNETEdit"), "123456");
  EXPECT_EQ(Text("NBNETEdit"), "250000");
  EXPECT_EQ(FileBytes(), original);  // the reset writes nothing

  Click("Button1");
  std::string expected = original;
  // DBAIEdit is not in this list: it was set to 1 and then reset to 400000, which leaves its line
  // as it was. The net buffer has its typed value.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"IBSize=25000", "IBSize=20000"},
           {"RBSize=30000", "RBSize=20000"},
           {"DBNETSize=400000", "DBNETSize=123456"},
           {"[Video]\r\nMemory=128", "[Video]\r\nMemory=64"},
           {"CharSetCode=0x80", "CharSetCode=128"}}) {
    expected = ReplaceOnce(expected, from, to);
  }
  EXPECT_EQ(FileBytes(), expected);
}

TEST_F(TunerWindowTest, TheMasterCardIdIsSteppedNotTyped) {
  OpenFixture();
  auto* spin = Find<QSpinBox>("DTSpinEdit");
  ShowPageOf(spin);
  spin->setFocus();
  // The typed digit must have no effect, so the fixture's 2 stays. The arrow key then steps it to
  // 3, which shows that the field is not simply disabled.
  QTest::keyClicks(spin, "4");
  EXPECT_EQ(spin->value(), 2);
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(spin->value(), 3);
}

TEST_F(TunerWindowTest, AFailedWriteIsReportedAndTheWindowStaysOpen) {
  // Root-proof: the folder of the settings file is a file.
  folder_.WriteFile("not-a-folder", "x");
  const auto file = folder_.path() / "not-a-folder" / "Setup6.ini";
  // A path that cannot exist loads like a missing file, so the window opens with defaults and the
  // trouble shows only on saving.
  Open(file);
  Click("Button1");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Unable to write to " + file.string());
  EXPECT_EQ(ui_->messages[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(folder_.ReadFile("not-a-folder"), "x");
}

// Ok on a folder made read-only, as an unprivileged user (so it holds under root too), and on a disk
// that fills during the write (a file-size limit): the error box, the window stays, the file is kept.
TEST_F(TunerWindowTest, AFailedWriteShowsTheErrorAndKeepsTheWindowAndTheFile) {
  OpenFixture();
  const std::string original = FileBytes();
  Click("VoiceEventsCheckBox");
  // Runs in two child processes. The message recorded by the first stays in that process, which is
  // why the second run also expects exactly one.
  const auto okFails = [&] {
    Click("Button1");
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, "Unable to write to " + SettingsPath().string());
    EXPECT_EQ(ui_->messages[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(window_->isVisible());
  };
  std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_TRUE(test::PassesInChildProcess(okFails, test::AsUnprivilegedOwnerOf(folder_.path())));
  // With the folder writable again, the size limit alone causes the second failure.
  std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(FileBytes(), original);

  EXPECT_TRUE(test::PassesInChildProcess(okFails, test::UnderFileSizeLimit(original.size() / 2)));
  EXPECT_EQ(FileBytes(), original);
  // Only the settings file may remain; a temporary file cut short by the limit would be a second
  // entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

}  // namespace
}  // namespace ignova
