/*
 * Builds three modal dialogs from form data and hands the user's choices back to the functions
 * that apply them. The constructors fill the controls from the current state, and the OkClicked
 * methods collect list positions or texts and pass them on; the choices travel as indexes, so the
 * order of the entries carries their meaning. The Show functions run a dialog on the stack and
 * ignore its result, because the work is already done in OkClicked. Cancel goes straight to reject
 * and applies nothing.
 */
#include "acquisition/ui/clock_module_dialogs.h"

#include "acquisition/ui/control_names.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ignova {
namespace {

void Fill(QComboBox* box, const std::vector<std::string>& entries, int selected) {
  box->clear();
  for (const std::string& e : entries) box->addItem(Q(e));
  box->setCurrentIndex(selected);  // -1: a stored value no entry shows
}

// OK and Cancel stacked at the right of the dialog.
QVBoxLayout* Buttons(QDialog* dialog, const std::function<void()>& ok) {
  // Created without a parent; it gets its owner when the caller adds it to the dialog's outer
  // layout.
  auto* column = new QVBoxLayout;
  auto* okButton = Named(new QPushButton("OK", dialog), "OKButton");
  auto* cancelButton = Named(new QPushButton("Cancel", dialog), "CancelButton");
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
  // would then press one of them.
  okButton->setAutoDefault(false);
  cancelButton->setAutoDefault(false);
  // OK runs the callback and is not tied to accept, so the dialog's own handler decides whether it
  // closes. With the dialog as context, the connection ends when the dialog is destroyed.
  QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
  QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
  column->addWidget(okButton);
  column->addWidget(cancelButton);
  column->addStretch();
  return column;
}

}  // namespace

AddSensorDialog::AddSensorDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAddSensor");
  setWindowTitle("Add sensor ...");
  auto* grid = new QGridLayout;
  grid->addWidget(Named(new QLabel("Sensor name", this), "lblSensorName"), 0, 0);
  name_ = Named(new QLineEdit(Q(ProposedSensorName()), this), "txtSensorName");
  grid->addWidget(name_, 0, 1, 1, 3);
  grid->addWidget(Named(new QLabel("Sensor type", this), "lblSensorType"), 1, 0);
  type_ = Named(new QComboBox(this), "cmbSensorType");
  // The position in this list is the form's type number, which Refresh compares with
  // kAddMissingTeeth. Reordering the entries would change what a choice means.
  Fill(type_, {"Flywheel with missing teeth", "Flywheel with double teeth", "Encoder"}, 0);
  grid->addWidget(type_, 1, 1);
  sections_ = Named(new QComboBox(this), "cmbSections");
  // The stored index is one less than the number of sections: "1 section" is 0 and "3 sections" is
  // 2.
  Fill(sections_, {"1 section", "2 sections", "3 sections"}, 0);
  grid->addWidget(sections_, 1, 2, 1, 2);
  for (size_t i = 0; i < 3; ++i) {
    const int row = 2 + static_cast<int>(i);
    // The labels start without text, because their captions depend on the sensor type and are set
    // by Refresh.
    teethLabel_[i] = Named(new QLabel(this), Indexed("lblTeeth", i));
    teeth_[i] = Named(new QLineEdit("0", this), Indexed("txtTeeth", i));
    holeLabel_[i] = Named(new QLabel(this), Indexed("lblHole", i));
    hole_[i] = Named(new QLineEdit("0", this), Indexed("txtHole", i));
    grid->addWidget(teethLabel_[i], row, 0);
    grid->addWidget(teeth_[i], row, 1);
    grid->addWidget(holeLabel_[i], row, 2);
    grid->addWidget(hole_[i], row, 3);
  }
  auto* outer = new QHBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(Buttons(this, [this] { OkClicked(); }));
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  connect(sections_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  // Has to be set before the call below, since Refresh returns at once while it is false. This
  // first call gives the labels their captions and hides the rows that the initial choice does not
  // use.
  formReady_ = true;
  Refresh();
}

AddSensorForm AddSensorDialog::Form() const {
  AddSensorForm form;
  // Fields go out as typed text, without conversion. Rows that are currently hidden are included
  // with whatever they still contain.
  form.name = name_->text().toStdString();
  form.type = type_->currentIndex();
  form.sections = sections_->currentIndex();
  for (size_t i = 0; i < 3; ++i) {
    form.teeth[i] = teeth_[i]->text().toStdString();
    form.holes[i] = hole_[i]->text().toStdString();
  }
  return form;
}

void AddSensorDialog::Refresh() {
  if (!formReady_) return;
  const AddSensorForm form = Form();
  // Hiding the list does not reset it: a choice of sections made earlier stays in the form after
  // the type changes.
  sections_->setVisible(form.type == kAddMissingTeeth);
  for (size_t i = 0; i < 3; ++i) {
    const bool shown = SectionShown(form, static_cast<int>(i));
    teethLabel_[i]->setText(Q(TeethCaption(form.type, static_cast<int>(i))));
    holeLabel_[i]->setText(Q(HoleCaption(form.type, static_cast<int>(i))));
    for (QWidget* w : std::initializer_list<QWidget*>{teethLabel_[i], teeth_[i], holeLabel_[i], hole_[i]})
      w->setVisible(shown);
  }
}

void AddSensorDialog::OkClicked() {
  // A false result leaves the dialog open with the entries as typed, so that they can be
  // corrected.
  if (AddSensorOk(Form())) accept();
}

TXOptionsDialog::TXOptionsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("frmTXOptions");
  setWindowTitle("Options CrankAngle CPU");
  const RoutingPositions positions = RoutingToPositions(SensorTable().TachyxOutputs);
  const std::array<const char*, 4> captions = {" AUX1 ", " AUX2", " DI6", " DI7"};
  // The lists of each frame: AUX1 and AUX2 have a direction and a signal, DI6 and DI7 a signal.
  const std::array<std::vector<size_t>, 4> framesLists = {{{0, 1}, {2, 3}, {4}, {5}}};
  auto* grid = new QGridLayout;
  for (size_t f = 0; f < 4; ++f) {
    auto* frame = Named(new QGroupBox(captions[f], this), Indexed("SensorFrame", f));
    auto* rows = new QGridLayout(frame);
    for (size_t list : framesLists[f]) {
      // Lists 0 and 2 hold directions, 1 and 3 the AUX signals, 4 and 5 the DI signals. The same
      // numbering indexes positions, the object names and the array read back in OkClicked.
      const bool direction = list == 0 || list == 2;
      auto* label = Named(new QLabel(direction ? "Direction :" : "Signal :", frame), Indexed("lblSensor", list));
      lists_[list] = Named(new QComboBox(frame), Indexed("cmbSensor", list));
      const std::vector<std::string> entries =
          direction ? DirectionEntries() : list < 4 ? AuxSignalEntries() : DiSignalEntries();
      Fill(lists_[list], entries, positions[list]);
      // Read once before the additions, so that label and list share a row although the first
      // addition may extend the grid.
      const int row = rows->rowCount();
      rows->addWidget(label, row, 0);
      rows->addWidget(lists_[list], row, 1);
    }
    // Two frames to a line: frame 1 lands at row 0, column 1 and frame 2 at row 1, column 0.
    grid->addWidget(frame, static_cast<int>(f / 2), static_cast<int>(f % 2));
  }
  auto* outer = new QHBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(Buttons(this, [this] { OkClicked(); }));
}

void TXOptionsDialog::OkClicked() {
  RoutingPositions positions{};
  // A list without a selection gives -1, which is passed on as it is.
  for (size_t i = 0; i < lists_.size(); ++i) positions[i] = lists_[i]->currentIndex();
  TXOptionsOk(positions);
  accept();
}

// The form is loaded before the body runs, because captions, entries and visibility below are
// taken from it.
TXSettingsDialog::TXSettingsDialog(QWidget* parent) : QDialog(parent), form_(LoadTXSettings()) {
  setObjectName("frmTXSettings");
  setWindowTitle("Settings CrankAngle CPU");
  auto* column = new QVBoxLayout;
  // Rows 0-3 in the first frame (two to a line), 4-5 in the second, 6-7 in the third.
  const std::array<std::pair<size_t, size_t>, 3> frameRows = {{{0, 4}, {4, 6}, {6, 8}}};
  for (size_t f = 0; f < frameRows.size(); ++f) {
    auto* frame = Named(new QGroupBox(Q(form_.frameCaption[f]), this), Indexed("SensorFrame", f));
    auto* grid = new QGridLayout(frame);
    for (size_t r = frameRows[f].first; r < frameRows[f].second; ++r) {
      const SettingRow& row = form_.rows[r];
      auto* label = Named(new QLabel(Q(row.label), frame), Indexed("lblSensor", r));
      lists_[r] = Named(new QComboBox(frame), Indexed("cmbSensor", r));
      Fill(lists_[r], row.entries, row.selected);
      // Hidden rows still get their controls, because OkClicked reads the whole array of lists and
      // would otherwise meet a null pointer.
      label->setVisible(row.visible);
      lists_[r]->setVisible(row.visible);
      const int line = static_cast<int>((r - frameRows[f].first) / 2);
      const int place = static_cast<int>((r - frameRows[f].first) % 2) * 2;
      grid->addWidget(label, line, place);
      grid->addWidget(lists_[r], line, place + 1);
    }
    frame->setVisible(form_.frameVisible[f]);
    column->addWidget(frame);
  }
  auto* outer = new QHBoxLayout(this);
  outer->addLayout(column);
  outer->addLayout(Buttons(this, [this] { OkClicked(); }));
}

void TXSettingsDialog::OkClicked() {
  // Works on a copy of the loaded form in which only the selections are replaced, so captions,
  // entries and visibility go back unchanged.
  TXSettingsForm form = form_;
  for (size_t i = 0; i < lists_.size(); ++i) form.rows[i].selected = lists_[i]->currentIndex();
  // The dialog is already hidden while the settings are applied. It still exists at that point,
  // because it lives on the stack of ShowTXSettingsDialog until exec returns.
  accept();
  TXSettingsOk(form);
}

void ShowAddSensorDialog(QWidget* parent) {
  AddSensorDialog dialog(parent);
  dialog.exec();
}

void ShowTXOptionsDialog(QWidget* parent) {
  TXOptionsDialog dialog(parent);
  dialog.exec();
}

void ShowTXSettingsDialog(QWidget* parent) {
  TXSettingsDialog dialog(parent);
  dialog.exec();
}

}  // namespace ignova
