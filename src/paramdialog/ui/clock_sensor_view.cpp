/*
 * Shows a clock sensor page in Qt widgets and passes the user's actions back to it. Build creates
 * the widgets and connects their signals once; Refresh then writes the page's state into them.
 * Each connected action goes through Handle, which first takes the widgets' states into the page,
 * then runs the page function for that action and finally refreshes all widgets. The page
 * therefore holds the state that counts, and a page function changes only the page, never a widget
 * here. A shared flag keeps signals raised during a refresh from being handled as user actions.
 */
#include "paramdialog/ui/clock_sensor_view.h"

#include "acquisition/ui/clock_module_dialogs.h"
#include "acquisition/ui/control_names.h"
#include "shell/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ignova {
namespace {

// A control of an array, named as the parameter dialog names them: "cmbSensor7".
QString ArrayName(const char* name, size_t index) { return QLatin1String(name) + QString::number(index); }

// The control's own enabled state, whatever its parents' is.
bool OwnEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// A list wide enough for its longest entry ("TachyxENCODER", "CA TTL(CDMA)") whatever it holds when the
// window first shows: the lists are refilled while the dialog is open.
QComboBox* Wide(QComboBox* box, int characters) {
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(characters);
  return box;
}

// Only the enabled state is taken. The selection is left to the handler of the list that was used,
// which can still compare the old index with the new one.
void Take(const QComboBox* box, PageList& list) { list.enabled = OwnEnabled(box); }

void Show(QComboBox* box, const PageList& list) {
  const QSignalBlocker block(box);
  QStringList items;
  for (const std::string& item : list.items) items << Q(item);
  QStringList current;
  for (int i = 0; i < box->count(); ++i) current << box->itemText(i);
  // Refresh runs after every handled action, so an unchanged list is left alone rather than
  // emptied and filled again. The index is set in either case, because clearing loses it; -1 shows
  // no selection.
  if (current != items) {
    box->clear();
    box->addItems(items);
  }
  box->setCurrentIndex(list.selected);
  box->setEnabled(list.enabled);
}

}  // namespace

ClockSensorView::ClockSensorView(ClockSensorPage& page, QWidget* parent) : QWidget(parent), page_(page) {
  setObjectName("DialogSensorArea");
  // A callback already set on the page is kept. The default one captures this view, so it must not
  // be called after the view is destroyed. It looks up the window when called, as the view may get
  // its final parent later.
  if (!page_.ShowAddSensor) page_.ShowAddSensor = [this] { ShowAddSensorDialog(window()); };
  // Refresh writes to the widgets through their pointers, so Build has to come first.
  Build();
  Refresh();
}

void ClockSensorView::Build() {
  auto* grid = new QGridLayout;
  grid->addWidget(Named(new QLabel("Sensortype", this), "Label1"), 0, 0);
  sensorType_ = Wide(Named(new QComboBox(this), "SensorType"), 14);
  grid->addWidget(sensorType_, 0, 1);
  grid->addWidget(Named(new QLabel(Q(GetText(40006)), this), "lblCDMCount"), 1, 0);
  count_ = Named(new QLineEdit(this), "txtCDMCount");
  grid->addWidget(count_, 1, 1);
  grid->addWidget(Named(new QLabel(Q(GetText(40017)), this), "Label2"), 2, 0);
  resolution_ = Wide(Named(new QComboBox(this), "Resolution"), 8);
  grid->addWidget(resolution_, 2, 1);
  maxCycles_ = Named(new QLabel("2000", this), "lblMaxCycles");
  grid->addWidget(maxCycles_, 2, 2);
  trigger_[0] = Named(new QCheckBox(Q(GetText(50)), this), ArrayName("chkTrgPulsType", 0));
  trigger_[1] = Named(new QCheckBox(Q(GetText(51)), this), ArrayName("chkTrgPulsType", 1));
  bothEdges_ = Named(new QCheckBox(Q(GetText(64300)), this), "chkCDMBothEdges");
  grid->addWidget(trigger_[0], 3, 0, 1, 3);
  grid->addWidget(trigger_[1], 4, 0, 1, 3);
  grid->addWidget(bothEdges_, 5, 0, 1, 3);
  grid->setRowStretch(6, 1);

  // The module group: its sensor list with "+" and "-", and the three option frames.
  moduleGroup_ = Named(new QGroupBox(this), "frmCDM");
  auto* module = new QVBoxLayout(moduleGroup_);
  auto* listLine = new QHBoxLayout;
  tachyxCombo_ = Wide(Named(new QComboBox(moduleGroup_), "TachyxCombo"), 14);
  add_ = Named(new QPushButton("+", moduleGroup_), "cmdAddSensor");
  remove_ = Named(new QPushButton("-", moduleGroup_), "cmdRemoveSensor");
  for (QPushButton* b : {add_, remove_}) {
    // Push buttons in a QDialog are auto-default, so Enter pressed in another field could
    // otherwise trigger "+" or "-".
    b->setAutoDefault(false);
    b->setFixedWidth(28);
  }
  listLine->addWidget(tachyxCombo_, 1);
  listLine->addWidget(add_);
  listLine->addWidget(remove_);
  module->addLayout(listLine);
  // The clock frame on the left, the trigger and weighting frames stacked beside it: the group stays low
  // enough for the page's other frames below it.
  auto* frameGrid = new QGridLayout;
  const std::array<std::pair<size_t, size_t>, kSensorOptionFrames> frameRows = {{{0, 4}, {4, 6}, {6, 8}}};
  // Grid row, grid column and row span of each frame; frame 0 spans both grid rows.
  const std::array<std::array<int, 3>, kSensorOptionFrames> framePlaces = {{{0, 0, 2}, {0, 1, 1}, {1, 1, 1}}};
  for (size_t f = 0; f < frames_.size(); ++f) {
    frames_[f] = Named(new QGroupBox(moduleGroup_), ArrayName("SensorFrame", f));
    auto* rows = new QGridLayout(frames_[f]);
    for (size_t r = frameRows[f].first; r < frameRows[f].second; ++r) {
      rowLabels_[r] = Named(new QLabel(frames_[f]), ArrayName("lblSensor", r));
      rowLists_[r] = Wide(Named(new QComboBox(frames_[f]), ArrayName("cmbSensor", r)), 12);
      const int line = static_cast<int>(r - frameRows[f].first);
      rows->addWidget(rowLabels_[r], line, 0);
      rows->addWidget(rowLists_[r], line, 1);
      // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so
      // showing the page does not start this handler. Choosing the same entry again does, and
      // SensorRowClick runs for that too.
      connect(rowLists_[r], &QComboBox::activated, this, [this, r](int index) {
        Handle([this, r, index] {
          page_.rows[r].list.selected = index;
          SensorRowClick(page_, static_cast<int>(r));
        });
      });
    }
    const auto& [row, column, rowSpan] = framePlaces[f];
    frameGrid->addWidget(frames_[f], row, column, rowSpan, 1, Qt::AlignTop);
  }
  module->addLayout(frameGrid);
  module->addStretch();

  // The area's frame; its title is the form's caption Label6.
  auto* area = Named(new QGroupBox(Q(GetText(40018)), this), "Label6");
  auto* inside = new QHBoxLayout(area);
  inside->addLayout(grid);
  inside->addWidget(moduleGroup_);
  inside->addStretch();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(area);

  connect(sensorType_, &QComboBox::activated, this, [this](int index) {
    Handle([this, index] {
      // The page still holds the old index here, because taking the controls leaves selections
      // out. Choosing the current type again therefore changes nothing.
      if (page_.SensorType.selected == index) return;
      SelectSensorType(page_, index);
    });
  });
  connect(resolution_, &QComboBox::activated, this, [this](int index) {
    Handle([this, index] {
      page_.Resolution.selected = index;
      ResolutionClick(page_);
    });
  });
  countEdits_ = connect(count_, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also comes when Enter is pressed on an unchanged text. The comparison has to
    // stand before Handle, since Handle copies the text into the page and the two would then
    // always be equal.
    if (count_->text().toStdString() == page_.txtCDMCount) return;
    Handle([this] {
      page_.txtCDMCount = count_->text().toStdString();
      ApplyPulseCountEdit(page_);
    });
  });
  // The check boxes act on every change of their state (a screen reader's press toggles without a click);
  // the page shown again by Refresh is no change (Handle).
  for (size_t i = 0; i < trigger_.size(); ++i) {
    connect(trigger_[i], &QCheckBox::toggled, this, [this, i](bool checked) {
      Handle([this, i, checked] {
        page_.chkTrgPulsType[i] = checked;
        TrgPulsTypeClick(page_, static_cast<int>(i));
      });
    });
  }
  connect(bothEdges_, &QCheckBox::toggled, this, [this](bool checked) {
    Handle([this, checked] {
      page_.chkCDMBothEdges = checked;
      BothEdgesClick(page_);
    });
  });
  connect(tachyxCombo_, &QComboBox::activated, this, [this](int index) {
    Handle([this, index] {
      if (page_.TachyxCombo.selected == index) return;
      SelectTachyxSensor(page_, index);
    });
  });
  connect(add_, &QPushButton::clicked, this, [this] { Handle([this] { AddSensorClick(page_); }); });
  connect(remove_, &QPushButton::clicked, this, [this] { Handle([this] { RemoveSensorClick(page_); }); });
}

// Only the reaction to a finished edit is removed. Typed text still reaches the page with the next
// handled action, but ApplyPulseCountEdit is no longer called from this view, so the window has to
// see to it.
void ClockSensorView::LeaveCountEditsToWindow() { disconnect(countEdits_); }

// The order matters: the page must match the controls before the optional hook and the handler
// read it, and Refresh comes last to show what they changed.
void ClockSensorView::Handle(const std::function<void()>& handler) {
  if (refreshing_) return;
  TakeControls();
  if (beforeHandling_) beforeHandling_();
  handler();
  Refresh();
}

// Enabled and visible states are read back because Refresh writes them again from the page; a
// state set on a widget from outside would otherwise be lost at the next action. Selections and
// check marks are not taken here, as each handler writes its own.
void ClockSensorView::TakeControls() {
  page_.txtCDMCount = count_->text().toStdString();
  // Recording the effective state instead would store a disabled parent as the box's own state,
  // and the box would stay disabled once the parent was enabled again.
  page_.txtCDMCountEnabled = OwnEnabled(count_);
  Take(sensorType_, page_.SensorType);
  Take(resolution_, page_.Resolution);
  // Visibility is asked relative to this view, so a box that is not hidden itself counts as
  // visible even while the whole view is hidden. One flag serves both trigger boxes, so the first
  // is read for the two.
  page_.trgPulsTypeVisible = trigger_[0]->isVisibleTo(this);
  page_.bothEdgesVisible = bothEdges_->isVisibleTo(this);
  page_.bothEdgesEnabled = OwnEnabled(bothEdges_);
  page_.TachyxCombo.visible = moduleGroup_->isVisibleTo(this);
  Take(tachyxCombo_, page_.TachyxCombo);
  page_.removeSensorEnabled = OwnEnabled(remove_);
  for (size_t r = 0; r < rowLists_.size(); ++r) Take(rowLists_[r], page_.rows[r].list);
}

void ClockSensorView::Refresh() {
  refreshing_ = true;
  Show(sensorType_, page_.SensorType);
  {
    // The block also covers setEnabled: disabling a box that has the focus moves the focus away,
    // which can emit editingFinished.
    const QSignalBlocker block(count_);
    // Rewriting an unchanged text would move the cursor of a box being typed in.
    if (count_->text() != Q(page_.txtCDMCount)) count_->setText(Q(page_.txtCDMCount));
    count_->setEnabled(page_.txtCDMCountEnabled);
  }
  Show(resolution_, page_.Resolution);
  for (size_t i = 0; i < trigger_.size(); ++i) {
    // setChecked emits toggled when the state changes; the block lasts until the end of this pass
    // of the loop.
    const QSignalBlocker block(trigger_[i]);
    trigger_[i]->setChecked(page_.chkTrgPulsType[i]);
    trigger_[i]->setVisible(page_.trgPulsTypeVisible);
  }
  {
    const QSignalBlocker block(bothEdges_);
    bothEdges_->setChecked(page_.chkCDMBothEdges);
    bothEdges_->setVisible(page_.bothEdgesVisible);
    bothEdges_->setEnabled(page_.bothEdgesEnabled);
  }
  moduleGroup_->setVisible(page_.TachyxCombo.visible);
  Show(tachyxCombo_, page_.TachyxCombo);
  remove_->setEnabled(page_.removeSensorEnabled);
  for (size_t f = 0; f < frames_.size(); ++f) {
    frames_[f]->setTitle(Q(page_.frameCaption[f]));
    frames_[f]->setVisible(page_.frameVisible[f]);
  }
  for (size_t r = 0; r < rowLists_.size(); ++r) {
    const SensorOptionRow& row = page_.rows[r];
    rowLabels_[r]->setText(Q(row.label));
    Show(rowLists_[r], row.list);
    // Show sets entries, selection and enabled state but not visibility, so label and list are
    // shown or hidden together here.
    rowLabels_[r]->setVisible(row.list.visible);
    rowLists_[r]->setVisible(row.list.visible);
  }
  refreshing_ = false;
}

}  // namespace ignova
