/*
 * Runs the modal settings dialog for the result output: result lists, serial line and
 * analog-output grid. Fill loads the controls and closes the host link; from then on moves, box
 * toggles and page changes write the table straight into the parameter set through
 * SaveSettings(true). The keys of "Ignova.ini" wait for OK, where done calls SaveSettings(false),
 * while any other ending goes through Restore, which puts the table saved by Fill back. `filling_`
 * keeps the loading itself from being saved, and `gridBuilt_` decides whether the grid or the old
 * table supplies the analog columns.
 */
#include "testbed/ui/result_output_dialog.h"

#include "params/load_data.h"
#include "params/parameter_records.h"
#include "shell/settings_write_failures.h"
#include "shell/texts.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/main_window.h"
#include "testbed/result_output.h"
#include "testbed/result_output_flags.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace ignova {
namespace {

QString Text(int id) { return QString::fromStdString(GetText(id)); }

constexpr int kItemRole = Qt::UserRole;

enum GridColumn { kDeviceColumn, kTextColumn, kItemColumn, kZeroColumn, kTenColumn, kInitColumn };

// The grid's column widths, twips, in the order of GridColumn.
constexpr int kColumnTwips[] = {2600, 1500, 1200, 2400, 2400, 800};
// An inch has 1440 twips, so this is a screen of 96 dots per inch: 2600 twips become 2600 / 15 +
// 0.5 = 173.8, cut to 173 pixels.
constexpr double kTwipsPerPixel = 15.0;

// Each column as wide as designed, or as its heading where this platform's font needs more; the grid
// is wide enough to show every shown column beside the row numbers and the scroll bar.
void SetColumnWidths(QTableWidget* grid) {
  QHeaderView* header = grid->horizontalHeader();
  int shown = 0;
  for (int c = 0; c < grid->columnCount(); ++c) {
    const int designed = static_cast<int>(kColumnTwips[c] / kTwipsPerPixel + 0.5);
    grid->setColumnWidth(c, std::max(designed, header->sectionSizeHint(c)));
    if (!grid->isColumnHidden(c)) shown += grid->columnWidth(c);
  }
  const int rowNumbers = grid->fontMetrics().horizontalAdvance(QStringLiteral("999")) + 12;
  grid->setMinimumWidth(shown + rowNumbers + grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth());
}

// Accepts a decimal comma as well as a point, so "2,5" reads as 2.5. A missing, blank or
// unreadable cell gives nothing, which RebuildOutputTable replaces by 0 or 10 in the scale columns
// of an assigned row.
std::optional<float> CellValue(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  if (item == nullptr || item->text().trimmed().isEmpty()) return std::nullopt;
  bool ok = false;
  const float v = item->text().trimmed().replace(',', '.').toFloat(&ok);
  return ok ? std::optional<float>(v) : std::nullopt;
}

// Lets a stored parity of "n" find the button "N". The lambda takes unsigned char because toupper
// is undefined for negative char values.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

ResultOutputDialog::ResultOutputDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Text(40600));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  // The fourth page of the captions is not shown.
  const QStringList captions = Text(40601).split('|');
  auto* results = new QWidget;
  auto* serial = new QWidget;
  auto* analog = new QWidget;
  tabs_->addTab(results, captions.value(0));
  tabs_->addTab(serial, captions.value(1));
  tabs_->addTab(analog, captions.value(2));
  BuildResultsPage(results);
  BuildSerialPage(serial);
  auto* analogLayout = new QVBoxLayout(analog);
  grid_ = new QTableWidget(0, 6, analog);
  grid_->setHorizontalHeaderLabels({Text(60500), Text(60502), Text(60503), Text(60504), Text(60505), Text(60506)});
  grid_->setColumnHidden(kItemColumn, true);
  // Must follow the headings and the hiding of the item column, since both enter the widths.
  SetColumnWidths(grid_);
  analogLayout->addWidget(grid_);
  layout->addWidget(tabs_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(Text(50000), QDialogButtonBox::AcceptRole);
  buttons->addButton(Text(50001), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Connected last: adding the first tab already changes the current page, and PageChanged could
  // then reach lists and a grid that do not exist yet.
  connect(tabs_, &QTabWidget::currentChanged, this, &ResultOutputDialog::PageChanged);
}

// The page needs its layout before the first call, as the box is added to it. `key` is both the
// box's name for Box() and the name of its setting; `english` stands in when the text table has no
// text.
QCheckBox* ResultOutputDialog::AddBox(QWidget* page, const std::string& key, int textId, const char* english) {
  const std::string text = GetText(textId);
  auto* box = new QCheckBox(QString::fromStdString(text.empty() ? english : text), page);
  page->layout()->addWidget(box);
  boxes_[key] = box;
  connect(box, &QCheckBox::toggled, this, [this] {
    ApplyVisibility();
    // setChecked in Fill raises this signal too, but only a toggle outside Fill may store the
    // table.
    if (!filling_) SaveSettings(true);
  });
  return box;
}

void ResultOutputDialog::BuildResultsPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  AddBox(page, "SeriellControl", 40612, "Only control over serial interface");
  AddBox(page, "UseSchenkControlMode", 61089, "run special SCHENK control mode");
  AddBox(page, "UseAlternativeSaveName", 61090, "use alternative Savename via Remote [ $FKOM_$OP_P03.cad ]");
  AddBox(page, "Seriell", 40602, "Result output over serial interface");
  AddBox(page, "AOT", 40603, "Output to AOut-channels");
  // Never shown, yet Fill and SaveSettings treat it like the others, so the stored switch survives
  // an OK.
  AddBox(page, "Acquilon", 61091, "output to Acquilon")->setVisible(false);
  auto* lists = new QHBoxLayout;
  offered_ = new QListWidget(page);
  chosen_ = new QListWidget(page);
  offered_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  chosen_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* moves = new QVBoxLayout;
  auto* add = new QPushButton(">>", page);
  auto* remove = new QPushButton("<<", page);
  moves->addStretch();
  moves->addWidget(add);
  moves->addWidget(remove);
  moves->addStretch();
  lists->addWidget(offered_);
  lists->addLayout(moves);
  lists->addWidget(chosen_);
  layout->addLayout(lists);
  connect(add, &QPushButton::clicked, this, &ResultOutputDialog::MoveToChosen);
  connect(remove, &QPushButton::clicked, this, &ResultOutputDialog::MoveToOffered);
  connect(offered_, &QListWidget::itemDoubleClicked, this, &ResultOutputDialog::MoveToChosen);
  connect(chosen_, &QListWidget::itemDoubleClicked, this, &ResultOutputDialog::MoveToOffered);
}

// A button's id is the index of its value in groupValues_: in "Baud" the value 1200 has id 2. Fill
// and SaveSettings translate with it in both directions, so a key may be added only once; a second
// call would append values while the ids start at 0 again.
QButtonGroup* ResultOutputDialog::AddGroup(QGridLayout* groups, int row, int column, const std::string& key,
                                           int textId,
                                           const std::vector<std::pair<std::string, std::string>>& options) {
  auto* box = new QGroupBox(Text(textId));
  auto* layout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  int id = 0;
  for (const auto& [value, caption] : options) {
    auto* button = new QRadioButton(QString::fromStdString(caption), box);
    layout->addWidget(button);
    group->addButton(button, id++);
    groupValues_[key].push_back(value);
  }
  layout->addStretch();
  groups->addWidget(box, row, column);
  groups_[key] = group;
  return group;
}

void ResultOutputDialog::BuildSerialPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  AddBox(page, "Log", 40630, "Log serial communication");
  // The seven groups in rows of four, so the window fits on a screen of ordinary height.
  auto* groups = new QGridLayout;
  layout->addLayout(groups);
  layout->addStretch();
  AddGroup(groups, 0, 0, "Port", 40610, {{"1", "Com1"}, {"2", "Com2"}, {"3", "Com3"}, {"4", "Com4"}, {"5", "None"}});
  AddGroup(groups, 0, 1, "Baud", 40605,
           {{"300", "300"}, {"600", "600"}, {"1200", "1200"}, {"2400", "2400"}, {"4800", "4800"}, {"9600", "9600"}});
  AddGroup(groups, 0, 2, "Parity", 40609, {{"N", GetText(40622)}, {"O", GetText(40623)}, {"E", GetText(40624)}});
  QButtonGroup* shake =
      AddGroup(groups, 0, 3, "Shake", 40611, {{"0", "Keine"}, {"1", "Xon/Xoff"}, {"2", "RTS"}, {"3", "Xon/RTS"}});
  // A click on the button that is already checked changes nothing and so raises no toggle, but it
  // still confirms the handshake shown. That is why clicks are watched as well as toggles.
  connect(shake, &QButtonGroup::idClicked, this, [this] { shakeChosen_ = true; });
  // A screen reader's press toggles the button without a click: a choice of the user's all the same.
  connect(shake, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked && !filling_) shakeChosen_ = true;
  });
  AddGroup(groups, 1, 0, "Data", 40606, {{"7", "7"}, {"8", "8"}});
  AddGroup(groups, 1, 1, "StopBits", 40607, {{"1", "1"}, {"2", "2"}});
  AddGroup(groups, 1, 2, "Echo", 40608, {{"1", GetText(40620)}, {"0", GetText(40621)}});
}

void ResultOutputDialog::Fill() {
  // Kept for Restore, since the table in the parameter set is rewritten while the dialog is open.
  saved_ = MessParameter().ResultOutput;
  // Without this the first box that changes would save the table from lists that are still empty
  // or left from an earlier opening, before FillLists has read it.
  filling_ = true;
  const OutputSwitches s = ReadOutputSwitches();
  Box("Seriell")->setChecked(s.seriell);
  Box("Log")->setChecked(s.log);
  Box("AOT")->setChecked(s.aot);
  Box("SeriellControl")->setChecked(s.seriellControl);
  Box("UseAlternativeSaveName")->setChecked(s.alternativeSaveName);
  Box("UseSchenkControlMode")->setChecked(s.schenkControlMode);
  Box("Acquilon")->setChecked(s.acquilon);
  // The link stays closed while the settings are edited; both SaveSettings(false) and Restore set
  // it again from the flags.
  ShowSchenkModeButtonReportingFailure(false, ResultOutputFlags().OutputLog);
  FillLists(0);
  working_ = ReadSerialLine();
  std::string echo = working_.echo == "1" ? "1" : "0";
  const std::pair<const char*, std::string> shown[] = {
      {"Port", working_.port},         {"Baud", working_.baud}, {"Parity", Upper(working_.parity)},
      {"Data", working_.data},         {"StopBits", working_.stopBits}, {"Shake", working_.shake},
      {"Echo", echo}};
  for (const auto& [key, value] : shown) {
    QButtonGroup* group = Group(key);
    const std::vector<std::string>& values = groupValues_[key];
    const auto it = std::find(values.begin(), values.end(), value);
    // A value no button shows leaves the group without a selection and is written back as read.
    group->setExclusive(false);
    // An exclusive group does not let its checked button be cleared, so exclusivity is lifted for
    // this step. A reused dialog may still show the choice of its last opening.
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
    if (it != values.end()) group->button(static_cast<int>(it - values.begin()))->setChecked(true);
  }
  // Forgets a handshake chosen in an earlier opening; only a choice made from now on may add the
  // key to the file.
  shakeChosen_ = false;
  // Called once more because setChecked raises no signal for a box that already has the wanted
  // state.
  ApplyVisibility();
  filling_ = false;
}

// Hiding a box does not clear it, and SaveSettings stores hidden boxes too. "Seriell" can thus be
// stored as on together with "SeriellControl"; ApplyResultOutputSettings then leaves it off in the
// flags.
void ResultOutputDialog::ApplyVisibility() {
  const bool control = Box("SeriellControl")->isChecked();
  Box("Seriell")->setVisible(!control);
  Box("UseSchenkControlMode")->setVisible(control);
  Box("UseAlternativeSaveName")->setVisible(control && !Box("UseSchenkControlMode")->isChecked());
}

// Mode 0 reloads the chosen list from the table; with any other mode the list on screen counts.
// The offered list is rebuilt in both cases, because it depends on what is chosen.
void ResultOutputDialog::FillLists(int mode) {
  if (mode == 0) {
    chosen_->clear();
    for (const OutputChoice& c : ChosenFromTable()) {
      auto* item = new QListWidgetItem(QString::fromStdString(c.text), chosen_);
      item->setData(kItemRole, c.item);
    }
  }
  offered_->clear();
  for (const OutputChoice& c : OfferedChoices(ChosenEntries())) {
    auto* item = new QListWidgetItem(QString::fromStdString(c.text), offered_);
    item->setData(kItemRole, c.item);
  }
  // Runs from the end so that a removal does not shift the entries still to be tested. takeItem
  // gives up ownership, hence the delete. The table itself loses these entries only at the next
  // save.
  for (int i = chosen_->count() - 1; i >= 0; --i) {
    const int32_t code = ChoiceCode(chosen_->item(i)->data(kItemRole).toInt());
    if (code < 10 || code > 100) delete chosen_->takeItem(i);
  }
}

std::vector<OutputChoice> ResultOutputDialog::ChosenEntries() const {
  std::vector<OutputChoice> entries;
  for (int i = 0; i < chosen_->count(); ++i) {
    entries.push_back({chosen_->item(i)->text().toStdString(), chosen_->item(i)->data(kItemRole).toInt()});
  }
  return entries;
}

void ResultOutputDialog::MoveToChosen() {
  if (offered_->count() == 0) return;
  for (int i = 0; i < offered_->count(); ++i) {
    QListWidgetItem* item = offered_->item(i);
    // The constructor below appends to the list, so the count grows within the loop: with 50
    // entries chosen and 3 selected, only the first is taken.
    if (!item->isSelected() || chosen_->count() >= kOutputSlots) continue;
    auto* copy = new QListWidgetItem(item->text(), chosen_);
    copy->setData(kItemRole, item->data(kItemRole));
  }
  FillLists(-1);
  SaveSettings(true);
}

// The entries are simply deleted; FillLists then offers their results again, provided they are
// available under the current parameters.
void ResultOutputDialog::MoveToOffered() {
  if (chosen_->count() == 0) return;
  for (int i = chosen_->count() - 1; i >= 0; --i) {
    if (chosen_->item(i)->isSelected()) delete chosen_->takeItem(i);
  }
  FillLists(-1);
  SaveSettings(true);
}

// Edits in grid cells raise no save of their own, so leaving the grid has to store them. Entering
// it needs no save first, as moves between the lists have already updated the table that BuildGrid
// reads.
void ResultOutputDialog::PageChanged(int page) {
  if (page == 2) BuildGrid();
  else SaveSettings(true);
}

void ResultOutputDialog::BuildGrid() {
  channels_ = FindAnalogChannels();
  std::vector<std::string> values;
  for (const AnalogChannelItem& c : channels_) values.push_back(c.value);
  const std::vector<OutputChoice> chosen = ChosenEntries();
  const std::vector<AnalogAssignment> records = AssignmentsFromTable(chosen, values);
  grid_->setRowCount(0);
  grid_->setRowCount(static_cast<int>(records.size()));
  for (int r = 0; r < static_cast<int>(records.size()); ++r) {
    auto* combo = new QComboBox(grid_);
    // The first entry has empty data and means no assignment; a channel that is not found falls
    // back to it.
    combo->addItem(QString(), QString());
    for (const AnalogChannelItem& c : channels_) {
      combo->addItem(QString::fromStdString(c.text), QString::fromStdString(c.value));
    }
    combo->setCurrentIndex(std::max(0, combo->findData(QString::fromStdString(records[r].deviceChannel))));
    grid_->setCellWidget(r, kDeviceColumn, combo);
    auto* text = new QTableWidgetItem(QString::fromStdString(records[r].text));
    // Read-only because RebuildOutputTable finds the entry of a grid record by this text.
    text->setFlags(text->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(r, kTextColumn, text);
    grid_->setItem(r, kItemColumn, new QTableWidgetItem(QString::number(chosen[r].item)));
    auto number = [](const std::optional<float>& v) { return v ? QString::number(*v) : QString(); };
    grid_->setItem(r, kZeroColumn, new QTableWidgetItem(number(records[r].zero)));
    grid_->setItem(r, kTenColumn, new QTableWidgetItem(number(records[r].ten)));
    grid_->setItem(r, kInitColumn, new QTableWidgetItem(number(records[r].init)));
  }
  // From here on SaveSettings takes the analog columns from the grid instead of carrying them over
  // from the table.
  gridBuilt_ = true;
}

std::vector<AnalogAssignment> ResultOutputDialog::GridRecords() const {
  std::vector<AnalogAssignment> records;
  for (int r = 0; r < grid_->rowCount(); ++r) {
    AnalogAssignment a;
    if (const auto* combo = qobject_cast<QComboBox*>(grid_->cellWidget(r, kDeviceColumn))) {
      a.deviceChannel = combo->currentData().toString().toStdString();
    }
    a.text = grid_->item(r, kTextColumn) != nullptr ? grid_->item(r, kTextColumn)->text().toStdString() : "";
    a.zero = CellValue(grid_, r, kZeroColumn);
    a.ten = CellValue(grid_, r, kTenColumn);
    a.init = CellValue(grid_, r, kInitColumn);
    records.push_back(a);
  }
  return records;
}

// With `tableOnly` just the table in the parameter set is rebuilt; otherwise the keys are written
// too, and flags and host link follow. The records are passed by pointer so that default scale
// values come back for the cells.
void ResultOutputDialog::SaveSettings(bool tableOnly) {
  if (filling_) return;
  std::vector<AnalogAssignment> records = GridRecords();
  MessParameter().ResultOutput = RebuildOutputTable(ChosenEntries(), MessParameter().ResultOutput,
                                                    gridBuilt_ ? &records : nullptr, !channels_.empty());
  if (gridBuilt_) {
    // Empty scale values became 0 and 10: the grid shows what was stored.
    for (int r = 0; r < static_cast<int>(records.size()); ++r) {
      if (records[r].deviceChannel.empty()) continue;
      if (records[r].zero) grid_->item(r, kZeroColumn)->setText(QString::number(*records[r].zero));
      if (records[r].ten) grid_->item(r, kTenColumn)->setText(QString::number(*records[r].ten));
    }
  }
  if (tableOnly) return;
  for (const auto& [key, value] : {std::pair<std::string, std::string*>{"Port", &working_.port},
                                   {"Baud", &working_.baud}, {"Parity", &working_.parity},
                                   {"Data", &working_.data}, {"StopBits", &working_.stopBits},
                                   {"Shake", &working_.shake}, {"Echo", &working_.echo}}) {
    // No checked button gives -1. A stored baud rate of 19200, which has no button, therefore
    // stays in working_ and is written back.
    const int id = Group(key)->checkedId();
    if (id >= 0) *value = groupValues_[key][static_cast<size_t>(id)];
  }
  // An absent "Shake" means Xon/Xoff to the port opener though the window shows no handshake: it is
  // written only once the user chose a button.
  if (shakeChosen_) working_.shakeStored = true;
  OutputSwitches s;
  s.seriell = Box("Seriell")->isChecked();
  s.log = Box("Log")->isChecked();
  s.aot = Box("AOT")->isChecked();
  s.seriellControl = Box("SeriellControl")->isChecked();
  s.alternativeSaveName = Box("UseAlternativeSaveName")->isChecked();
  s.schenkControlMode = Box("UseSchenkControlMode")->isChecked();
  s.acquilon = Box("Acquilon")->isChecked();
  WriteResultOutputKeys(working_, s);
  // Taken from the file rather than from `s`, so that after a failed write the flags still match
  // what is stored.
  ApplyResultOutputSettings(ReadResultOutputSettings());
  const ResultOutputFlagsRecord& f = ResultOutputFlags();
  ShowSchenkModeButtonReportingFailure(f.Seriell || f.SeriellControl, f.OutputLog);
}

void ResultOutputDialog::Restore() {
  MessParameter().ResultOutput = saved_;
  // Saves of the table alone leave the flags untouched, so they still describe the link as it was
  // set before the dialog opened.
  const ResultOutputFlagsRecord& f = ResultOutputFlags();
  // The host is never left without its link.
  ShowSchenkModeButtonReportingFailure(f.Seriell || f.SeriellControl, f.OutputLog);
}

// OK, Cancel and the close box all end here. Returning without calling QDialog::done keeps the
// dialog open.
void ResultOutputDialog::done(int result) {
  if (result == QDialog::Accepted) {
    // "Ignova.ini" that could not be written is named in a box, and the dialog stays for another OK or
    // Cancel; the settings in force are still those of the file.
    SettingsWriteOccasion occasion(SettingsWriteTelling::MessageBox);
    SaveSettings(false);
    if (!occasion.AllWritten()) return;
    // Comes after SaveSettings, as it depends on the new table and on the switch just taken over.
    SetupAcquilonOutputChannels();
  } else {
    Restore();
  }
  QDialog::done(result);
}

namespace {

// The QPointer turns null by itself when the dialog is destroyed, also when its main window takes
// it along.
QPointer<ResultOutputDialog>& Kept() {
  static QPointer<ResultOutputDialog> dialog;
  return dialog;
}

}  // namespace

ResultOutputDialog* KeptResultOutputDialog() { return Kept().data(); }

void frmResultatausgabe_init() {
  QPointer<ResultOutputDialog>& kept = Kept();
  QWidget* owner = TheMainWindow();
  // A window of a main window that has gone since is not reused.
  if (kept != nullptr && kept->parentWidget() != owner) delete kept.data();
  if (kept == nullptr) kept = new ResultOutputDialog(owner);
  // Needed at every opening, because a dialog kept after OK still shows its last state. The second
  // null test below covers a dialog destroyed while exec was running.
  kept->Fill();
  // OK hides the window and keeps it; Cancel and the close box end it.
  if (kept->exec() != QDialog::Accepted && kept != nullptr) delete kept.data();
}

}  // namespace ignova
