/*
 * Edits the global header and the rules for automatic file names in a dialog whose layout depends
 * on its mode. The state built from the global records is written into the controls by ShowState,
 * and EditorState collects it again for confirming or for saving to a header file. Changes of the
 * naming controls lead to UpdateFileNameExample, which applies the rules, enables the controls,
 * switches the timer and shows the next name. While the window fills its own controls, loading_
 * keeps the handlers from reacting. The main window is disabled while the editor is open, and done
 * enables it again.
 */
#include "params/ui/header_editor_window.h"

#include "params/header_file.h"
#include "params/hooks.h"
#include "shell/errors.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/ui/data_grid.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/localize_form.h"
#include "shell/ui/main_window.h"
#include "shell/ui/memory_recordset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ignova {
namespace {

constexpr const char* kInitSource = "frmEditGlobalHeader_Init";
constexpr int kTwipsPerPixel = 15;

// Holds the one open editor. The QPointer turns null by itself when the dialog is destroyed, so no
// code has to reset it.
QPointer<frmEditGlobalHeader>& OpenEditor() {
  static QPointer<frmEditGlobalHeader> editor;
  return editor;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Returns the widget in its own type, so that creating, naming and storing it fit into one
// expression.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A check box set by the naming rules: no change of the user's.
void SetSilently(QCheckBox* box, bool checked) {
  // Signals stay blocked until the function returns. Without this, setting the time box from
  // RunningNrClickedByUser would run TimeClickedByUser, which would then write to the running
  // number box again.
  const QSignalBlocker quiet(box);
  box->setChecked(checked);
}

}  // namespace

frmEditGlobalHeader::frmEditGlobalHeader(QWidget* parent) : QDialog(parent) {
  setObjectName("frmEditGlobalHeader");
  BuildControls();
}

frmEditGlobalHeader::~frmEditGlobalHeader() = default;

// Creates the controls once, with captions that carry a text number after "#" for LocalizeForm.
// Values are not set here; they come with Init.
void frmEditGlobalHeader::BuildControls() {
  setWindowTitle("GlobalHeader");
  auto* layout = new QVBoxLayout(this);

  recordset_ = new MemoryRecordset(this);
  grid_ = Named(new DataGrid(this), "DataGrid");
  // The default columns side by side: 10,620 twips.
  grid_->setMinimumSize(740, 160);
  layout->addWidget(grid_, 1);

  // Path settings: always shown.
  frmPathSettings_ = Named(new QGroupBox("Path settings#60997", this), "frmPathSettings");
  auto* paths = new QGridLayout(frmPathSettings_);
  lblBasePath_ = Named(new QLabel("Base path#61009", frmPathSettings_), "lblBasePath");
  txtBasePath_ = Named(new QLineEdit(frmPathSettings_), "txtBasePath");
  cmdGetDefSetup_ = Named(new QPushButton("...", frmPathSettings_), "cmdGetDefSetup");
  lblExportPath_ = Named(new QLabel("Base export#60998", frmPathSettings_), "lblExportPath");
  txtExportPath_ = Named(new QLineEdit(frmPathSettings_), "txtExportPath");
  cmdGetDefExport_ = Named(new QPushButton("...", frmPathSettings_), "cmdGetDefExport");
  paths->addWidget(lblBasePath_, 0, 0);
  paths->addWidget(txtBasePath_, 0, 1);
  paths->addWidget(cmdGetDefSetup_, 0, 2);
  paths->addWidget(lblExportPath_, 1, 0);
  paths->addWidget(txtExportPath_, 1, 1);
  paths->addWidget(cmdGetDefExport_, 1, 2);
  layout->addWidget(frmPathSettings_);

  // Definition: row count, the two switches and the header files.
  frameMainSetting_ = Named(new QGroupBox("Definition#61003", this), "frameMainSetting");
  auto* main = new QGridLayout(frameMainSetting_);
  auto* lblHeaderRows = Named(new QLabel("Number of rows :#61004", frameMainSetting_), "lblHeaderRows");
  cmbHeaderRows_ = Named(new QComboBox(frameMainSetting_), "cmbHeaderRows");
  chkShowOnSave_ = Named(new QCheckBox("Show header at save#61006", frameMainSetting_), "chkShowOnSave");
  chkMutiFile_ = Named(new QCheckBox("Save multifile#61007", frameMainSetting_), "chkMutiFile");
  cmdHeaderLoad_ = Named(new QPushButton("Load ...#50004", frameMainSetting_), "cmdHeaderLoad");
  cmdHeaderSave_ = Named(new QPushButton("Save ...#50003", frameMainSetting_), "cmdHeaderSave");
  main->addWidget(lblHeaderRows, 0, 0);
  main->addWidget(cmbHeaderRows_, 0, 1);
  main->addWidget(chkShowOnSave_, 1, 0, 1, 2);
  main->addWidget(chkMutiFile_, 2, 0, 1, 2);
  main->addWidget(cmdHeaderLoad_, 0, 2);
  main->addWidget(cmdHeaderSave_, 1, 2);
  layout->addWidget(frameMainSetting_);

  // Multfile settings: the parts of the automatic names and the next name.
  frameMultiFile_ = Named(new QGroupBox("Multfile settings#61008", this), "frameMultiFile");
  auto* multi = new QGridLayout(frameMultiFile_);
  lblBaseFileName_ = Named(new QLabel("Base name#61010", frameMultiFile_), "lblBaseFileName");
  txtBaseFileName_ = Named(new QLineEdit(frameMultiFile_), "txtBaseFileName");
  lblMultiDefinition_ = Named(new QLabel("Definition#61011", frameMultiFile_), "lblMultiDefinition");
  // Has no caption of its own: the list of patterns next to it shows what it switches on. The time
  // box below works the same way.
  chkUseDate_ = Named(new QCheckBox(frameMultiFile_), "chkUseDate");
  cmbUseDate_ = Named(new QComboBox(frameMultiFile_), "cmbUseDate");
  chkUseTime_ = Named(new QCheckBox(frameMultiFile_), "chkUseTime");
  cmbUseTime_ = Named(new QComboBox(frameMultiFile_), "cmbUseTime");
  chkUseRunningNr_ = Named(new QCheckBox("Running number#61012", frameMultiFile_), "chkUseRunningNr");
  lblExampleName_ = Named(new QLabel(frameMultiFile_), "lblExampleName");
  multi->addWidget(lblBaseFileName_, 0, 0);
  multi->addWidget(txtBaseFileName_, 0, 1, 1, 3);
  multi->addWidget(lblMultiDefinition_, 1, 0);
  multi->addWidget(chkUseDate_, 1, 1);
  multi->addWidget(cmbUseDate_, 1, 2);
  multi->addWidget(chkUseTime_, 2, 1);
  multi->addWidget(cmbUseTime_, 2, 2);
  multi->addWidget(chkUseRunningNr_, 3, 1, 1, 2);
  multi->addWidget(lblExampleName_, 4, 0, 1, 4);
  layout->addWidget(frameMultiFile_);

  lblRecordedDate_ = Named(new QLabel(this), "lblRecordedDate");
  layout->addWidget(lblRecordedDate_);

  auto* buttons = new QHBoxLayout;
  cmdOK_ = Named(new QPushButton("Ok#50000", this), "cmdOK");
  cmdCancel_ = Named(new QPushButton("Cancel#50001", this), "cmdCancel");
  // Push buttons in a QDialog are auto-default, so Enter pressed in a text field could trigger
  // one. Switching this off keeps Enter in a field from confirming or cancelling the editor.
  cmdOK_->setAutoDefault(false);
  cmdCancel_->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel_);
  layout->addLayout(buttons);

  Timer1_ = Named(new QTimer(this), "Timer1");
  // Only the interval is set here; UpdateFileNameExample starts and stops the timer, depending on
  // the naming rules.
  Timer1_->setInterval(1000);

  LocalizeForm(this, "#");

  // With this policy the header emits customContextMenuRequested instead of handling the right
  // click itself. The position arrives in header coordinates and has to be mapped to the screen
  // for the menu.
  grid_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(Q(GetText(64000)), this, [this] { RestoreDefaultGridLayout(); });
    menu.exec(grid_->horizontalHeader()->mapToGlobal(at));
  });
  // currentIndexChanged also fires when the program clears or refills the list, so RowCountChosen
  // has to check loading_. The two pattern lists use activated, which reports only a choice by the
  // user.
  connect(cmbHeaderRows_, &QComboBox::currentIndexChanged, this, [this] { RowCountChosen(); });
  // The naming check boxes act on every change of their state, not only on a click (a screen reader's
  // press toggles them); the window's own settings of them are silent or come while it loads.
  connect(chkMutiFile_, &QCheckBox::toggled, this, [this] { UpdateFileNameExample(); });
  connect(chkUseDate_, &QCheckBox::toggled, this, [this] { UpdateFileNameExample(); });
  connect(cmbUseDate_, &QComboBox::activated, this, [this] { UpdateFileNameExample(); });
  connect(cmbUseTime_, &QComboBox::activated, this, [this] { UpdateFileNameExample(); });
  connect(txtBaseFileName_, &QLineEdit::textChanged, this, [this] { UpdateFileNameExample(); });
  // Time and running number affect each other, so both have a handler that settles the other box
  // before the example name is renewed. The check of loading_ stands here because those handlers
  // do not test it themselves.
  connect(chkUseTime_, &QCheckBox::toggled, this, [this] {
    if (!loading_) TimeClickedByUser();
  });
  connect(chkUseRunningNr_, &QCheckBox::toggled, this, [this] {
    if (!loading_) RunningNrClickedByUser();
  });
  connect(Timer1_, &QTimer::timeout, this, [this] { TimerTick(); });
  // The base path is the folder searched for names already taken, so a new one requires a new
  // example name. The export path does not enter the name, hence false in the next connection.
  connect(cmdGetDefSetup_, &QPushButton::clicked, this, [this] { ChooseFolder(txtBasePath_, "dummy.cad", ".cad", true); });
  connect(cmdGetDefExport_, &QPushButton::clicked, this,
          [this] { ChooseFolder(txtExportPath_, "dummy.asc", ".asc", false); });
  connect(cmdHeaderSave_, &QPushButton::clicked, this, [this] { SaveHeaderFile(); });
  connect(cmdHeaderLoad_, &QPushButton::clicked, this, [this] { LoadHeaderFileChosen(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void frmEditGlobalHeader::Init(HeaderEditorMode mode) {
  // Filling the controls emits the same signals as user input. The handlers stay quiet until
  // everything is in place, and a single update then brings the enabled controls, the timer and
  // the example name up to date.
  loading_ = true;
  state_.mode = mode;
  ShowState(BuildHeaderEditor(mode, GlobalHeader(), HeaderEntries(), CurrentHeaderEditorContext()));
  loading_ = false;
  UpdateFileNameExample();
}

// To be called with loading_ set, as both callers do; otherwise the handlers would work on
// half-filled controls.
void frmEditGlobalHeader::ShowState(const HeaderEditorState& s) {
  // Stored before the grid is filled, because ApplyGridColumns takes the mode from state_.
  state_ = s;
  FillGrid(s);

  // The list is emptied first, since a header file loaded later runs through here again and would
  // otherwise double the entries.
  cmbHeaderRows_->clear();
  for (int16_t count : kHeaderRowCounts) cmbHeaderRows_->addItem(Q(HeaderRowCountText(count)));
  cmbHeaderRows_->setCurrentIndex(s.rowCountIndex);

  frameMainSetting_->setVisible(s.definitionFrame);
  frameMultiFile_->setVisible(s.multiFileFrame);
  cmdHeaderSave_->setVisible(s.headerFileButtons);
  cmdHeaderLoad_->setVisible(s.headerFileButtons);

  chkShowOnSave_->setChecked(s.showOnSave);
  chkMutiFile_->setChecked(s.naming.multiFile);
  chkUseDate_->setChecked(s.naming.useDate);
  chkUseTime_->setChecked(s.naming.useTime);
  chkUseRunningNr_->setChecked(s.naming.useRunningNr);

  txtBasePath_->setText(Q(s.basePath));
  txtExportPath_->setText(Q(s.exportPath));
  txtBaseFileName_->setText(Q(s.baseFileName));

  cmbUseDate_->clear();
  for (const std::string& pattern : Program().DatePatterns) cmbUseDate_->addItem(Q(pattern));
  cmbUseDate_->setCurrentIndex(s.dateFormatIndex);
  cmbUseTime_->clear();
  for (const std::string& pattern : Program().TimePatterns) cmbUseTime_->addItem(Q(pattern));
  cmbUseTime_->setCurrentIndex(s.timeFormatIndex);

  lblRecordedDate_->setVisible(s.recordedShown);
  lblRecordedDate_->setText(Q(s.recordedCaption));
  // Comes after the frames have been shown or hidden, so that the window fits what is visible now.
  adjustSize();
}

void frmEditGlobalHeader::FillGrid(const HeaderEditorState& s) {
  // The fields are created on the first fill alone; a later fill keeps them and exchanges the
  // rows.
  if (recordset_->FieldCount() == 0) {
    for (const HeaderGridField& field : kHeaderGridFields) recordset_->AppendField(field.name, FieldType::Text, field.maxLength);
  }
  recordset_->removeRows(0, recordset_->rowCount());
  for (const HeaderGridRow& cells : s.rows) {
    const int row = recordset_->AddNew();
    for (size_t f = 0; f < kHeaderGridFields.size(); ++f) {
      // Cell f belongs to field f of kHeaderGridFields. GridRows reads back in the same order, so
      // the two have to stay in step.
      recordset_->SetValue(row, kHeaderGridFields[f].name, Q(cells[f]));
    }
  }
  AddColumnsFromADO(*grid_, *recordset_, std::vector<int32_t>(s.widths.begin(), s.widths.end()));
  // Sets properties on existing columns and therefore has to follow the call that creates them.
  ApplyGridColumns();
  grid_->SetRowHeightTwips(s.rowHeight);
  grid_->Refresh();
  // Without rows there is no cell 0, 0 to select.
  if (recordset_->rowCount() > 0) grid_->setCurrentIndex(grid_->model()->index(0, 0));
}

void frmEditGlobalHeader::ApplyGridColumns() {
  const bool definition = state_.mode == HeaderEditorMode::Definition;
  for (int c = 0; c < grid_->ColumnCount(); ++c) {
    GridColumn& column = grid_->Column(c);
    column.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // In definition mode the columns are open for editing. In the other modes just the entry
    // column is, so names and defaults cannot be altered there. Of the entry and default entry
    // columns, one is visible at a time.
    column.locked = !definition && c != kEntryColumn;
  }
  grid_->Column(kEntryColumn).visible = !definition;
  grid_->Column(kDefaultEntryColumn).visible = definition;
}

void frmEditGlobalHeader::RestoreDefaultGridLayout() {
  // Bounded by the grid as well as by the table of defaults, so a difference between the two
  // counts cannot lead past either end.
  for (int c = 0; c < grid_->ColumnCount() && c < static_cast<int>(kDefaultHeaderGridWidths.size()); ++c) {
    grid_->SetColumnWidthTwips(c, kDefaultHeaderGridWidths[static_cast<size_t>(c)]);
  }
  // EditorState takes the row height from state_ and not from the grid, so the default has to be
  // noted here to be kept. Column widths need no such step, as they are read from the grid.
  state_.rowHeight = kDefaultHeaderRowHeight;
  grid_->SetRowHeightTwips(kDefaultHeaderRowHeight);
}

// Returns a copy of the cells as texts; changing the result does not affect the grid.
std::vector<HeaderGridRow> frmEditGlobalHeader::GridRows() const {
  std::vector<HeaderGridRow> rows;
  for (int r = 0; r < recordset_->RecordCount(); ++r) {
    HeaderGridRow cells;
    for (size_t f = 0; f < kHeaderGridFields.size(); ++f) {
      cells[f] = S(recordset_->Value(r, kHeaderGridFields[f].name).toString());
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

NamingChecks frmEditGlobalHeader::Checks() const {
  // The values are assigned by position, so their order has to match the members of NamingChecks.
  // The same holds for FileNameParts below.
  return NamingChecks{chkMutiFile_->isChecked(), chkUseDate_->isChecked(), chkUseTime_->isChecked(),
                      chkUseRunningNr_->isChecked()};
}

FileNameParts frmEditGlobalHeader::NamingParts() const {
  const NamingChecks c = Checks();
  return FileNameParts{c.multiFile, S(txtBaseFileName_->text()), c.useDate, cmbUseDate_->currentIndex(),
                       c.useTime,   cmbUseTime_->currentIndex(), c.useRunningNr};
}

HeaderEditorState frmEditGlobalHeader::EditorState() const {
  // Starts from the state shown last, so that what no control holds, such as the mode and the row
  // height, is carried along. The fields with a control are then overwritten.
  HeaderEditorState s = state_;
  s.rows = GridRows();
  for (int c = 0; c < grid_->ColumnCount() && c < static_cast<int>(s.widths.size()); ++c) {
    s.widths[static_cast<size_t>(c)] = grid_->ColumnWidthTwips(c);
  }
  // A list without a selection reports -1, which is stored as index 0. The date and time lists are
  // treated alike.
  s.rowCountIndex = std::max(cmbHeaderRows_->currentIndex(), 0);
  s.showOnSave = chkShowOnSave_->isChecked();
  s.naming = Checks();
  s.baseFileName = S(txtBaseFileName_->text());
  s.dateFormatIndex = std::max(cmbUseDate_->currentIndex(), 0);
  s.timeFormatIndex = std::max(cmbUseTime_->currentIndex(), 0);
  s.basePath = S(txtBasePath_->text());
  s.exportPath = S(txtExportPath_->text());
  return s;
}

// Central reaction to a change in the naming controls. It does nothing while the window loads; the
// loading code calls it once at the end instead.
void frmEditGlobalHeader::UpdateFileNameExample() {
  if (loading_) return;
  NamingChecks checks = Checks();
  // Works on a copy of the boxes, which the rules may correct, and returns which controls are
  // usable. The running number is the one correction written back, silently, so that it does not
  // count as a click.
  const NamingEnables e = ApplyNamingRules(checks);
  SetSilently(chkUseRunningNr_, checks.useRunningNr);
  for (QWidget* w : std::initializer_list<QWidget*>{frameMultiFile_, txtBaseFileName_, lblBaseFileName_,
                                                    lblMultiDefinition_, chkUseDate_, chkUseTime_, chkUseRunningNr_,
                                                    lblExampleName_}) {
    w->setEnabled(e.parts);
  }
  cmbUseDate_->setEnabled(e.dateList);
  cmbUseTime_->setEnabled(e.timeList);
  for (QWidget* w : std::initializer_list<QWidget*>{txtBasePath_, lblBasePath_, txtExportPath_, lblExportPath_}) {
    w->setEnabled(true);
  }
  cmdGetDefSetup_->setEnabled(state_.folderButtons);
  cmdGetDefExport_->setEnabled(state_.folderButtons);
  if (e.timer) {
    // start() on a running timer would begin the second anew, and steady typing in the base name
    // could then hold back the tick for as long as it lasts.
    if (!Timer1_->isActive()) Timer1_->start();
  } else {
    Timer1_->stop();
  }
  MakeNextFileName();
}

void frmEditGlobalHeader::MakeNextFileName() {
  const std::filesystem::path folder(S(txtBasePath_->text()));
  // The namespace is required: inside the class the plain name would find this member function and
  // not the free one.
  lblExampleName_->setText(Q(ignova::MakeNextFileName(NamingParts(), NamingNow(), NameTakenIn(folder))));
}

void frmEditGlobalHeader::RowCountChosen() {
  if (loading_) return;
  const int index = cmbHeaderRows_->currentIndex();
  // An emptied list reports index -1, which must not reach the table of row counts.
  if (index < 0 || index >= static_cast<int>(kHeaderRowCounts.size())) return;
  const int count = kHeaderRowCounts[static_cast<size_t>(index)];
  if (count == recordset_->RecordCount()) return;
  std::vector<HeaderGridRow> rows = GridRows();
  // Adapts a copy of the rows to the new count. The recordset is then changed only where it
  // differs, so the rows that remain are not written again.
  ChangeHeaderRowCount(rows, count);
  if (count < recordset_->RecordCount()) {
    // Going from 10 rows to 6 removes the four rows starting at index 6.
    recordset_->removeRows(count, recordset_->RecordCount() - count);
  } else {
    // The start index is taken once, before AddNew raises the record count: going from 6 rows to
    // 10 writes the copied rows 6 to 9.
    for (size_t r = static_cast<size_t>(recordset_->RecordCount()); r < rows.size(); ++r) {
      const int row = recordset_->AddNew();
      for (size_t f = 0; f < kHeaderGridFields.size(); ++f) {
        recordset_->SetValue(row, kHeaderGridFields[f].name, Q(rows[r][f]));
      }
    }
  }
  if (recordset_->rowCount() > 0) grid_->setCurrentIndex(grid_->model()->index(0, 0));
}

// Runs with the new state of the time box already in Checks(). The rule may change the running
// number, which is set silently before the shared update.
void frmEditGlobalHeader::TimeClickedByUser() {
  NamingChecks checks = Checks();
  TimeClicked(checks);
  SetSilently(chkUseRunningNr_, checks.useRunningNr);
  UpdateFileNameExample();
}

// Counterpart of TimeClickedByUser: here the running number was switched and the time box is the
// one adjusted.
void frmEditGlobalHeader::RunningNrClickedByUser() {
  NamingChecks checks = Checks();
  RunningNrClicked(checks);
  SetSilently(chkUseTime_, checks.useTime);
  UpdateFileNameExample();
}

void frmEditGlobalHeader::ChooseFolder(QLineEdit* box, const char* dummyName, const char* extension, bool recompute) {
  FileDialogRequest request;
  // A save dialog with a dummy name serves to choose a folder, since a file that does not exist
  // yet is acceptable there. Nothing is written; of D:\data\dummy.cad only D:\data is kept.
  request.save = true;
  request.fileName = dummyName;
  request.filter = std::string("*") + extension + "|*" + extension;
  request.folder = std::filesystem::path(S(box->text()));
  const std::optional<std::filesystem::path> chosen = UI().ChooseFile(request);
  // A cancelled dialog, or a path that does not contain the extension, leaves the box unchanged.
  if (!chosen || chosen->string().find(extension) == std::string::npos) return;
  box->setText(Q(chosen->parent_path().string()));
  // Setting the path text triggers no handler of its own, so the example name has to be renewed
  // explicitly.
  if (recompute) MakeNextFileName();
}

void frmEditGlobalHeader::SaveHeaderFile() {
  const std::optional<std::filesystem::path> chosen = ChooseHeaderFile(true);
  if (!chosen) return;
  // A new, empty header: what the editor does not show (the recorded time, the reserved fields) stays empty.
  GlobalHeaderRecord record;
  std::vector<GlobalHeaderEntry> rows;
  // Fills the local record and rows from the controls, so the file receives what is on the screen,
  // including edits not yet confirmed with Ok.
  ReadBackHeaderEditor(EditorState(), record, rows);
  WriteHeaderFile(*chosen, record, rows);
}

void frmEditGlobalHeader::LoadHeaderFileChosen() {
  const std::optional<std::filesystem::path> chosen = ChooseHeaderFile(false);
  // A cancelled choice or a failed load ends here, with the editor and its edits as they were.
  if (!chosen || !LoadHeaderFile(*chosen)) return;
  loading_ = true;
  // Rebuilds the window from the global records in the current mode; edits that were on the screen
  // give way to these values.
  ShowState(BuildHeaderEditor(state_.mode, GlobalHeader(), HeaderEntries(), CurrentHeaderEditorContext()));
  loading_ = false;
  UpdateFileNameExample();
}

void frmEditGlobalHeader::Confirm() {
  // Passes on the name as the label shows it instead of forming a new one, so what is confirmed is
  // the name the user saw.
  ConfirmHeaderEditor(EditorState(), CurrentHeaderEditorContext(), S(lblExampleName_->text()));
  accept();
}

void frmEditGlobalHeader::done(int result) {
  // Stopped first, so that no further tick renews the name of a closing window.
  Timer1_->stop();
  // Keeps a repeated call from enabling and activating the main window a second time.
  if (!closed_) {
    closed_ = true;
    EnableMainWindowAfterHeaderEditor();
    if (MainWindow* w = TheMainWindow()) w->activateWindow();
  }
  QDialog::done(result);
}

// Allows one editor at a time: a second request brings the open one to the front, apart from the
// save case handled separately below.
void frmEditGlobalHeader_Init(int16_t mode) {
  if (frmEditGlobalHeader* open = OpenEditor()) {
    // Only a save-mode editor saves on OK: a save that finds the editor open otherwise would vanish.
    if (static_cast<HeaderEditorMode>(mode) == HeaderEditorMode::Save && open->Mode() != HeaderEditorMode::Save) {
      SaveBesideOpenHeaderEditor();
      return;
    }
    open->raise();
    open->activateWindow();
    return;
  }
  auto* editor = new frmEditGlobalHeader(TheMainWindow());
  OpenEditor() = editor;
  // Closing destroys the dialog, which also clears the pointer behind OpenEditor().
  editor->setAttribute(Qt::WA_DeleteOnClose);
  DisableMainWindowForHeaderEditor();
  const auto editorMode = static_cast<HeaderEditorMode>(mode);
  // When filling the window fails, reject() leads through done, which enables the main window
  // again; a plain return would leave it disabled.
  if (GuardedStep(kInitSource, [&] { editor->Init(editorMode); }) == StepResult::Leave) {
    editor->reject();
    return;
  }
  // Integer division gives the position 66, 33 in pixels.
  editor->move(1000 / kTwipsPerPixel, 500 / kTwipsPerPixel);
  // In save mode the call returns at once with the window open. In the other modes exec() holds
  // the caller until the editor is closed, after which the pointer must not be used any more.
  if (editorMode == HeaderEditorMode::Save) {
    editor->show();
  } else {
    editor->exec();
  }
}

// Null when no editor is open.
frmEditGlobalHeader* OpenHeaderEditor() { return OpenEditor(); }

}  // namespace ignova
