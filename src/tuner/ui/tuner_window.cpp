/*
 * Builds the tuner's tabbed window and moves values between its widgets and the settings
 * functions. The free functions create the pages, and the object name given to each widget is the
 * link to the key tables: Control() finds widgets by that name for loading, saving and the enable
 * rules. The constructor builds the pages and then connects the rules, and the values are loaded
 * later, on the first show or activation. "Ok" collects the state of the controls, hands it to
 * SaveTunerFile and closes the window only when that succeeds. Until then the widgets hold the
 * only copy of the user's changes.
 */
#include "tuner/ui/tuner_window.h"

#include "shell/prompt.h"
#include "tuner/tuner_ini.h"
#include "tuner/tuner_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace ignova {
namespace {

constexpr int kHintMilliseconds = 5000;

// The length is passed along because a string_view need not end in a null character.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The page headings are bold italic grey labels.
QLabel* Heading(const QString& text) {
  auto* label = new QLabel(text);
  QFont font = label->font();
  font.setBold(true);
  font.setItalic(true);
  label->setFont(font);
  label->setStyleSheet("color: grey;");
  return label;
}

QLabel* RedNote(const QString& text, const QString& name = {}) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setStyleSheet("color: red;");
  return label;
}

QLabel* RedPanel(const QString& text) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Panel);
  label->setStyleSheet("background-color: red; color: white; font-weight: bold; padding: 4px;");
  return label;
}

// Like the other builders here, this returns a widget without a parent; it gets one, and with it
// an owner, when its layout is installed on a page. The name must match the control name in the
// key tables.
QCheckBox* Check(const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  return box;
}

// No validator is set, so anything can be typed; numbers are checked when saving.
QLineEdit* Edit(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setMaximumWidth(140);
  return edit;
}

// The range comes from the key tables under the same name. A name unknown there yields {0, 0},
// which would pin the field to 0.
QSpinBox* Spin(const char* name) {
  auto* spin = new QSpinBox;
  spin->setObjectName(name);
  const SpinRange range = TunerSpinRange(name);
  spin->setRange(range.lower, range.upper);
  // A text that is no number becomes the lower bound when the field loses the focus (every range here
  // starts at 0 or above, so the nearest value to an empty field is the lower bound), not the last value.
  spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  return spin;
}

QComboBox* List(const char* name, bool editable = false) {
  auto* list = new QComboBox;
  list->setObjectName(name);
  // The items keep the order of the table, since for an Index key the selected position is the
  // very number that gets stored.
  for (std::string_view item : TunerListItems(name)) list->addItem(Q(item));
  list->setEditable(editable);
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  if (editable) list->setMinimumContentsLength(8);
  return list;
}

// "label [control] unit" on one line.
QHBoxLayout* Row(const QString& label, QWidget* control, const QString& unit = {}) {
  auto* row = new QHBoxLayout;
  if (!label.isEmpty()) row->addWidget(new QLabel(label));
  row->addWidget(control);
  if (!unit.isEmpty()) row->addWidget(new QLabel(unit));
  row->addStretch();
  return row;
}

QVBoxLayout* Column() {
  auto* column = new QVBoxLayout;
  column->setAlignment(Qt::AlignTop);
  return column;
}

// Creating the layout with the page as its parent makes addLayout hand the columns' widgets to the
// page. Control() and ShowControl depend on that parentage. The equal stretch of 1 shares the
// width evenly among the columns.
QWidget* Page(const char* name, std::initializer_list<QLayout*> columns) {
  auto* page = new QWidget;
  page->setObjectName(name);
  auto* layout = new QHBoxLayout(page);
  for (QLayout* column : columns) layout->addLayout(column, 1);
  return page;
}

// The widgets are siblings, so each needs the tooltip itself for the hint to appear over the
// heading as well as over the box and the field.
void SetHint(std::initializer_list<QWidget*> widgets, const QString& hint) {
  for (QWidget* w : widgets) {
    w->setToolTip(hint);
    w->setToolTipDuration(kHintMilliseconds);
  }
}

QWidget* AddonsPage() {
  auto* left = Column();
  left->addWidget(Heading("Hardware options"));
  left->addWidget(Check("ADNilCheck", "Set Hardware to \"No hardware\""));
  left->addWidget(Check("VoiceEventsCheckBox", "Enable voice events"));
  left->addWidget(Check("FanControlCheckBox",
                        "Enable fancontrol for sound measurements ( only avail. for Tolvane SNX , see "
                        "menu:GeneralSettings; tab:Sound )"));
  left->addWidget(Check("ShowPinInfosCheckBox", "Show information about AD-card connector if available"));
  left->addWidget(Heading("Setup"));
  left->addLayout(Row("Sample rate", Edit("SetupSampleRateEdit"), "s/s/ch"));
  left->addWidget(Heading("Acquisition"));
  left->addLayout(Row("Update rate", Edit("AcquisitionRateEdit"), "ms"));
  left->addWidget(Heading("Startup options"));
  left->addWidget(Check("MultiInstCheckBox", "Allow multiple instances of Acquilon"));

  auto* right = Column();
  right->addWidget(Heading("Acquilon priority"));
  // The label is left out because the heading above already names the list.
  right->addLayout(Row({}, List("ThreadPriorityComboBox")));
  right->addWidget(Heading("Number of calculation threads to use"));
  right->addLayout(Row({}, List("CPUCoresComboBox")));
  right->addWidget(Heading("Triggers & alarms"));
  right->addWidget(Check("InterpAsyncCB", "Interpolate async channels"));
  return Page("AddonsTabSheet", {left, right});
}

QWidget* MemoryPage() {
  auto* left = Column();
  left->addWidget(Heading("Buffer sizes"));
  auto* sizes = new QGridLayout;
  const std::pair<const char*, const char*> rows[] = {
      {"Middle buffer size", "IBEdit"},
      {"Long buffer size", "RBEdit"},
      {"Video frames buffer size", "VideoMemEdit"},
      {"Scope trigger buffer size", "ScopeBufSizeEdit"},
      {"Scope max. trigger size", "ScopeMaxPicEdit"},
      {"FFT history buffer size", "FFTHistorySize"},
  };
  int r = 0;
  for (const auto& [label, name] : rows) {
    // Comparing as string_view compares the characters; two const char* would be compared by
    // address.
    const bool video = std::string_view(name) == "VideoMemEdit";
    sizes->addWidget(new QLabel(label), r, 0);
    // The cast gives both branches a common type, as QSpinBox* and QLineEdit* do not convert to
    // each other.
    sizes->addWidget(video ? static_cast<QWidget*>(Spin(name)) : Edit(name), r, 1);
    sizes->addWidget(new QLabel(video ? "MB" : "bytes"), r, 2);
    ++r;
  }
  left->addLayout(sizes);
  left->addWidget(RedPanel("!          WARNING          !"));
  left->addWidget(RedPanel("Changes can cause software malfunction."));
  auto* reset = new QPushButton("Reset to default memory settings");
  // The page has no access to the window, so BuildPages finds the button by this name and connects
  // it.
  reset->setObjectName("MemoryResetButton");
  left->addWidget(reset);

  auto* right = Column();
  auto* grid = new QGridLayout;
  // Columns 1 and 3 hold the edits and columns 2 and 4 their units, so each heading stands above
  // its edits.
  grid->addWidget(Heading("Direct buffer"), 0, 1);
  grid->addWidget(Heading("Freeze buffer"), 0, 3);
  // Each row gives the label, the direct buffer edit and the freeze buffer edit. The two NET edits
  // have no entry in MemoryResetSettings, so a reset leaves them as they are.
  const std::tuple<const char*, const char*, const char*> channels[] = {
      {"Analog inputs", "DBAIEdit", "NBAIEdit"},     {"Digital inputs", "DBDIEdit", "NBDIEdit"},
      {"SLM inputs", "DBSlmEdit", "NBSLMEdit"},      {"Counter inputs", "DBCntEdit", "NBCntEdit"},
      {"Can channels", "DBCanEdit", "NBCanEdit"},    {"GPS channels", "DBGPSEdit", "NBGPSEdit"},
      {"Math channels", "DBMathEdit", "NBMathEdit"}, {"Power channels", "DBPowerEdit", "NBPowerEdit"},
      {"NET channels", "DBNETEdit", "NBNETEdit"},
  };
  // Row 0 is taken by the headings.
  r = 1;
  for (const auto& [label, direct, freeze] : channels) {
    grid->addWidget(new QLabel(label), r, 0);
    grid->addWidget(Edit(direct), r, 1);
    grid->addWidget(new QLabel("bytes"), r, 2);
    grid->addWidget(Edit(freeze), r, 3);
    grid->addWidget(new QLabel("bytes"), r, 4);
    ++r;
  }
  right->addLayout(grid);
  return Page("MemoryTabSheet", {left, right});
}

QWidget* KorvinPage() {
  auto* column = Column();
  column->addWidget(Heading("ClockOut options for Korvin 1624E"));
  column->addWidget(Check("UseKorvinClockOut2ForCANCheckBox", "use Korvin ClockOutx for NI-CAN hardware sync."));
  column->addLayout(Row("Output CAN-TrigClock at card nr", Spin("KorvinClockOutCardNrSpinEdit")));
  column->addLayout(Row("Output CAN-TrigClock at pin", List("KorvinClockOutPinComboBox")));
  // This note carries an object name, so Control() can reach it, unlike the one below.
  column->addWidget(RedNote("Warning : Int. ClockOut1 is only for card nr = 0 available !", "KorvinWarningLabel"));
  column->addWidget(RedNote("Warning : Ext. ClockOut0 on card nr = 0 only available, if no Video sync is used !"));
  return Page("KorvinTabSheet", {column});
}

QWidget* SpectrumPage() {
  auto* left = Column();
  left->addWidget(Heading("Board indexes"));
  for (int n = 0; n <= 5; ++n) {
    // Produces SpecEdit0 to SpecEdit5. The array is a named variable so that its characters
    // outlive the call that reads them.
    const QByteArray name = "SpecEdit" + QByteArray::number(n);
    left->addLayout(Row(QString("Board %1").arg(n), Edit(name.constData())));
  }
  auto* right = Column();
  right->addWidget(Heading("External clock range"));
  right->addLayout(Row({}, List("SpectrumExtClockComboBox")));
  return Page("SpectrumTabSheet", {left, right});
}

QWidget* DtPage() {
  auto* column = Column();
  column->addWidget(Heading("Driver options"));
  column->addWidget(Check("DTCheckBox", "Allow multiple cards with external clocking connection"));
  auto* label = new QLabel("Master card ID");
  label->setObjectName("DTLabel");
  auto* spin = Spin("DTSpinEdit");
  // The card ID is stepped with the arrows only; typing is not offered.
  if (auto* text = spin->findChild<QLineEdit*>()) text->setReadOnly(true);
  // Built by hand because Row() would create its own label without an object name, and DTLabel has
  // to be findable.
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(spin);
  row->addStretch();
  column->addLayout(row);
  return Page("DTTabSheet", {column});
}

QWidget* ModulesPage() {
  auto* left = Column();
  const QString slmHint =
      "this is the time to wait minimum before making the next data-request for the next Module. ( this "
      "releases CPU time )";
  auto* slmHeading = Heading("Delay next SLM Read");
  auto* enableDelay = Check("EnableDelayCB", "Enable");
  auto* delay = Spin("DelayEdit");
  // The same hint goes on the heading, the box and the field, so it shows wherever the pointer
  // rests in the group.
  SetHint({slmHeading, enableDelay, delay}, slmHint);
  left->addWidget(slmHeading);
  left->addWidget(enableDelay);
  left->addLayout(Row("Delay time", delay, "ms"));

  const QString rs232Hint =
      "this is the time to wait minimum if not a complete answer was received on RS232, before looking for "
      "further new data. ( this releases CPU time )";
  auto* rs232Heading = Heading("Delay within Read RS232");
  auto* enableRead = Check("RS232ReadDelayCheckBox", "Enable");
  auto* readDelay = Spin("RS232ReadDelaySpinEdit");
  SetHint({rs232Heading, enableRead, readDelay}, rs232Hint);
  left->addWidget(rs232Heading);
  left->addWidget(enableRead);
  left->addLayout(Row("Delay time", readDelay, "ms"));

  left->addWidget(Heading("Forget modules"));
  left->addWidget(Check("ForgetSLMCB", "SLM modules"));
  left->addWidget(Heading("QFA options"));
  left->addWidget(Check("UseAlterDaqFiltersCheckBox", "Use QFA filters"));
  left->addWidget(Check("QPREnableCheckBox", "Enable QPR print"));

  auto* right = Column();
  right->addWidget(Heading("AMPQ-AAF settings"));
  for (int n = 0; n <= 4; ++n) {
    // Gives AAFName0Edit to AAFName4Edit, labelled "Filter 00Hex" to "Filter 04Hex".
    const QByteArray name = "AAFName" + QByteArray::number(n) + "Edit";
    right->addLayout(Row(QString("Filter 0%1Hex").arg(n), Edit(name.constData())));
  }
  right->addLayout(Row("actual FilterRangeCode", Edit("AAFRangeCodeEdit")));
  right->addWidget(Heading("AMPQ options ( Vemo .. big time )"));
  auto* ampq10V = Check("UseAMPQ10VOutCheckBox",
                        "AMPQs output 10V not standard 5V, so AD-Card will be set to 10V input range.");
  auto* ad10V = Check("UseAD10VforAMPQCheckBox", "AMPQs output 5V but AD-Card will be set to 10V input range.");
  SetHint({ampq10V, ad10V}, "if possible Acquilon will try to set AD-Card Range to 10V.");
  right->addWidget(ampq10V);
  right->addWidget(ad10V);
  right->addWidget(Heading("Loggin options"));
  auto* debug = Check("DebugRS232CheckBox", "Write RS232 log for modules");
  SetHint({debug}, "this will log to the file \"RS232Log.txt\" in the Acquilon root-directory !");
  right->addWidget(debug);
  return Page("ModulesTabSheet", {left, right});
}

QWidget* GpsPage() {
  auto* column = Column();
  column->addWidget(Heading("Logging options"));
  column->addWidget(Check("NMEALogCheckBox", "Write RS232 log of incoming messages"));
  auto* note = new QLabel("Log file TLNMEAlog.txt is located in Acquilon directory");
  QFont small = note->font();
  // Scaled from the label's own font, so the note follows the system size: 10 points become 8.5.
  small.setPointSizeF(small.pointSizeF() * 0.85);
  note->setFont(small);
  column->addWidget(note);
  column->addWidget(Check("NMEAPPSSyncCheckBox", "Use PPS synchronization if available"));
  return Page("GPSTabSheet", {column});
}

QWidget* CanPage() {
  auto* column = Column();
  column->addWidget(Check("DBCExportCheckBox", "Enable DBC export"));
  column->addWidget(RedNote("When this options is checked, DLL libraries for export have to be purchased at extra "
                            "cost. Please contact your local sales representatives."));
  return Page("CanTabSheet", {column});
}

QWidget* StoringPage() {
  auto* column = Column();
  column->addWidget(Heading("Stop storing"));
  // This is the one editable list. Its items are suggestions, and its value travels as text rather
  // than as a position, which ApplySettings and ReadControl tell apart by isEditable().
  column->addLayout(Row("when only", List("DiskSpaceCombo", true), "MB disk space left"));
  return Page("StoringTabSheet", {column});
}

QWidget* AoPage() {
  auto* column = Column();
  column->addWidget(Heading("Buffer"));
  column->addLayout(Row("Fill samples when  buffer is", Spin("FillBufEdit"), "% full."));
  return Page("AOTabSheet", {column});
}

QWidget* VisualsPage() {
  auto* column = Column();
  column->addWidget(Heading("Language"));
  column->addLayout(Row("CharacterSet", List("CharacterSetComboBox")));
  column->addWidget(Heading("Form style"));
  column->addWidget(Check("IgnoreFormSizeCheckBox", "Always run in full screen"));
  column->addWidget(Check("SMonCheckBox", "Enable secondary monitor"));
  column->addWidget(Check("SMonControlsCheckBox", "Show controls on secondary monitor"));
  column->addWidget(Heading("Recorder"));
  column->addWidget(Check("RecDotsCheckBox", "Show dots in large zooms"));
  return Page("TabSheet2", {column});
}

}  // namespace

TunerWindow::TunerWindow(std::filesystem::path settingsFile, QWidget* parent)
    : QWidget(parent), settingsFile_(std::move(settingsFile)) {
  setObjectName("TForm1");
  setWindowTitle("Acquilon tuner utility V6.4.2 b2");
  // The pages must exist before ConnectRules, which looks its check boxes up by name. The settings
  // are not read here but in event().
  BuildPages();
  ConnectRules();
  resize(1036, 446);
  // The size is set first because centring uses it. On a free area 1920 pixels wide starting at 0,
  // the centres are 959 and 517, so the window's left edge lands at 442. Without a screen the
  // position is left to the system.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TunerWindow::BuildPages() {
  pages_ = new QTabWidget;
  pages_->setObjectName("PageControl1");
  pages_->setUsesScrollButtons(true);
  pages_->addTab(AddonsPage(), "Add-on options");
  pages_->addTab(MemoryPage(), "Memory management");
  pages_->addTab(KorvinPage(), "Korvin");
  pages_->addTab(SpectrumPage(), "Spectrum");
  pages_->addTab(DtPage(), "DT");
  pages_->addTab(ModulesPage(), "Modules");
  pages_->addTab(GpsPage(), "GPS");
  pages_->addTab(CanPage(), "CAN");
  pages_->addTab(StoringPage(), "Storing");
  pages_->addTab(AoPage(), "AO");
  pages_->addTab(VisualsPage(), "Visuals");

  auto* ok = new QPushButton("Ok");
  ok->setObjectName("Button1");
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("Button2");
  auto* panel = Column();
  panel->addWidget(ok);
  panel->addWidget(cancel);

  // Installing this layout on the window makes the tabs and buttons its children, and so hands
  // them to Qt for deletion.
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addLayout(panel);

  connect(ok, &QPushButton::clicked, this, &TunerWindow::SaveAndClose);
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
  // The search works only now that the pages belong to the window; any earlier, findChild would
  // return nullptr.
  connect(findChild<QPushButton*>("MemoryResetButton"), &QPushButton::clicked, this, &TunerWindow::ResetMemory);
}

// The rules run on every change of state, by the user or by the program; QCheckBox::toggled fires only
// on a real change, as the rules require.
void TunerWindow::ConnectRules() {
  for (const EnableRule& rule : TunerEnableRules()) {
    // The result is used without a test, so every box and control named in the rule tables needs a
    // widget with that object name.
    auto* box = qobject_cast<QCheckBox*>(Control(rule.box));
    // The lambda keeps its own copy of the rule, since it runs long after this loop has ended.
    connect(box, &QCheckBox::toggled, this, [this, rule](bool checked) {
      for (std::string_view name : rule.controls) Control(name)->setEnabled(checked);
    });
  }
  for (const ExclusivePair& pair : TunerExclusivePairs()) {
    auto* first = qobject_cast<QCheckBox*>(Control(pair.first));
    auto* second = qobject_cast<QCheckBox*>(Control(pair.second));
    // Only checking has an effect. Checking the first box unchecks the second, whose own handler
    // then runs with checked false and does nothing, so the two never chase each other.
    connect(first, &QCheckBox::toggled, this, [second](bool checked) {
      if (checked && second->isChecked()) second->setChecked(false);
    });
    connect(second, &QCheckBox::toggled, this, [first](bool checked) {
      if (checked && first->isChecked()) first->setChecked(false);
    });
  }
}

// The window loads when it first becomes active, which for the program's only window is when it is
// first shown. Loading on the first show as well covers desktops that show a new window without
// activating it (no window manager, focus-stealing prevention): its controls never show empty fields
// that "Ok" would write.
bool TunerWindow::event(QEvent* event) {
  // True for each later show or activation too; loaded_ is what limits loading to the first one,
  // so that the user's entries are not overwritten when the window is activated again.
  const bool firstShown = event->type() == QEvent::WindowActivate || event->type() == QEvent::Show;
  if (firstShown && !loaded_) {
    // Set before loading, so that an event arriving during the load cannot start a second one.
    loaded_ = true;
    LoadSettings();
  }
  // The base class still has to handle the event, whether or not the settings were loaded.
  return QWidget::event(event);
}

void TunerWindow::LoadSettings() {
  pages_->setCurrentIndex(0);
  // An unreadable file loads as a missing one: every control shows its default. "Ok" then refuses to
  // replace the file (see SaveTunerFile), so nothing of it is lost.
  ProfileDocument doc;
  // Assigning a fresh document drops whatever a failed read may have left in doc.
  if (!LoadTunerDocument(settingsFile_, doc)) doc = ProfileDocument();
  ApplySettings(LoadTunerControls(doc));
  // Needed because toggled fires only on a change: a box that starts unchecked and is loaded as
  // unchecked sends no signal, and its controls would stay enabled.
  RunEnableRules();
}

// Does for all rules at once what the toggled handlers do for one, taking the present state of
// each box.
void TunerWindow::RunEnableRules() {
  for (const EnableRule& rule : TunerEnableRules()) {
    const bool checked = qobject_cast<QCheckBox*>(Control(rule.box))->isChecked();
    for (std::string_view name : rule.controls) Control(name)->setEnabled(checked);
  }
}

void TunerWindow::SaveAndClose() {
  // Works on a snapshot of the controls. If saving fails, the window stays open with the entries
  // as typed, so the user can correct them and press "Ok" again.
  const TunerSaveResult result = SaveTunerFile(settingsFile_, CollectState());
  switch (result.status) {
    case TunerSaveStatus::Saved:
      close();
      return;
    case TunerSaveStatus::InvalidNumber:
    case TunerSaveStatus::UnstorableText:
      MsgBox(result.message, MsgButtons::Ok, MsgIcon::Exclamation);
      // Comes after the message is dismissed, so that the focus ends up in the edit to be
      // corrected. A failed write has no such edit, and its case below shows just the message.
      ShowControl(result.control);
      return;
    case TunerSaveStatus::WriteFailed:
      MsgBox(result.message, MsgButtons::Ok, MsgIcon::Critical);
      return;
  }
}

// Changes the controls only. The file gets these values when the user presses "Ok", and "Cancel"
// drops them.
void TunerWindow::ResetMemory() { ApplySettings(MemoryResetSettings()); }

// Searches the pages at any depth and returns nullptr when no widget has the name. With two
// widgets of one name only one would ever be found, so names must be unique.
QWidget* TunerWindow::Control(std::string_view name) const {
  return findChild<QWidget*>(Q(name));
}

// Applies the settings in their given order. A value whose type does not fit the widget is
// ignored, and so is a name without a widget, because qobject_cast of nullptr gives nullptr.
void TunerWindow::ApplySettings(const ControlSettings& settings) {
  for (const ControlSetting& setting : settings) {
    QWidget* control = Control(setting.control);
    const ControlValue& value = setting.value;
    if (auto* box = qobject_cast<QCheckBox*>(control); box && std::holds_alternative<bool>(value)) {
      // A real change runs the connected rules at once, so the fields of this box are already
      // enabled or disabled when their own values follow.
      box->setChecked(std::get<bool>(value));
    } else if (auto* spin = qobject_cast<QSpinBox*>(control); spin && std::holds_alternative<int32_t>(value)) {
      spin->setValue(std::get<int32_t>(value));
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
      if (list->isEditable() && std::holds_alternative<std::string>(value)) {
        list->setCurrentText(Q(std::get<std::string>(value)));
      } else if (!list->isEditable() && std::holds_alternative<int32_t>(value)) {
        // An index of -1 clears the selection, which is how a stored value that no item shows is
        // displayed.
        list->setCurrentIndex(std::get<int32_t>(value));
      }
    } else if (auto* edit = qobject_cast<QLineEdit*>(control); edit && std::holds_alternative<std::string>(value)) {
      edit->setText(Q(std::get<std::string>(value)));
    }
  }
}

// Returns the value in the variant type that WriteKey expects for the control. Texts leave as
// UTF-8, the encoding that FindUnstorableText converts from.
std::optional<ControlValue> TunerWindow::ReadControl(std::string_view name) const {
  QWidget* control = Control(name);
  if (auto* box = qobject_cast<QCheckBox*>(control)) return box->isChecked();
  if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    // Reads the text instead of value(), so that something typed but not yet taken over by the
    // field counts as well. With a range of 0 to 100, "250" gives 100 and an empty field gives 0.
    return SpinValueFromText(spin->cleanText().toStdString(), TunerSpinRange(name));
  }
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    if (list->isEditable()) return list->currentText().toStdString();
    // Without a selection this is -1, and WriteKey then leaves the key alone.
    return static_cast<int32_t>(list->currentIndex());
  }
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
  return std::nullopt;
}

ControlState TunerWindow::CollectState() const {
  ControlState state;
  const auto take = [&](std::string_view name) {
    // A control that cannot be read is left out of the map, which keeps its key unchanged in the
    // file. emplace does not replace an entry, so a name taken twice keeps its first value.
    if (auto value = ReadControl(name)) state.emplace(std::string(name), std::move(*value));
  };
  // Taken by name because WriteTunerControls looks this box up on its own, apart from the rows of
  // TunerKeys().
  take(kNoHardwareControl);
  for (const TunerKey& key : TunerKeys()) {
    take(key.control);
    // A Delay row names two controls, the box and its spin field, and WriteKey needs both.
    if (!key.field.empty()) take(key.field);
  }
  return state;
}

void TunerWindow::ShowControl(std::string_view name) {
  QWidget* control = Control(name);
  if (control == nullptr) return;
  // Brings the page holding the control to the front before the focus is set, since a widget on a
  // hidden page would not show it.
  for (int i = 0; i < pages_->count(); ++i) {
    if (pages_->widget(i)->isAncestorOf(control)) pages_->setCurrentIndex(i);
  }
  control->setFocus();
  // With the whole text selected, the user's next keystroke replaces the rejected entry.
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
  // Only an editable list has a line edit; for the others lineEdit() is nullptr and there is
  // nothing to select.
  if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit()) list->lineEdit()->selectAll();
}

}  // namespace ignova
