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

void Show(QComboBox* box, const PageList& list) {
  const QSignalBlocker block(box);
  QStringList items;
  for (const std::string& item : list.items) items << Q(item);
  QStringList current;
  for (int i = 0; i < box->count(); ++i) current << box->itemText(i);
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
  if (!page_.ShowAddSensor) page_.ShowAddSensor = [this] { ShowAddSensorDialog(window()); };
  Build();
  Refresh();
}

void ClockSensorView::Build() {
  auto* grid = new QGridLayout;
  grid->addWidget(Named(new QLabel("Sensortype", this), "Label1"), 0, 0);
  sensorType_ = Named(new QComboBox(this), "SensorType");
  grid->addWidget(sensorType_, 0, 1);
  grid->addWidget(Named(new QLabel(Q(GetText(40006)), this), "lblCDMCount"), 1, 0);
  count_ = Named(new QLineEdit(this), "txtCDMCount");
  grid->addWidget(count_, 1, 1);
  grid->addWidget(Named(new QLabel(Q(GetText(40017)), this), "Label2"), 2, 0);
  resolution_ = Named(new QComboBox(this), "Resolution");
  grid->addWidget(resolution_, 2, 1);
  maxCycles_ = Named(new QLabel("2000", this), "lblMaxCycles");
  grid->addWidget(maxCycles_, 2, 2);
  grid->addWidget(Named(new QLabel(Q(GetText(40018)), this), "Label6"), 3, 0);
  trigger_[0] = Named(new QCheckBox(Q(GetText(50)), this), Indexed("chkTrgPulsType", 0));
  trigger_[1] = Named(new QCheckBox(Q(GetText(51)), this), Indexed("chkTrgPulsType", 1));
  bothEdges_ = Named(new QCheckBox("Clock on rising and falling", this), "chkCDMBothEdges");
  grid->addWidget(trigger_[0], 4, 0, 1, 2);
  grid->addWidget(trigger_[1], 5, 0, 1, 2);
  grid->addWidget(bothEdges_, 6, 0, 1, 2);
  grid->setRowStretch(7, 1);

  // The module group: its sensor list with "+" and "-", and the three option frames.
  moduleGroup_ = Named(new QGroupBox(this), "frmCDM");
  auto* module = new QVBoxLayout(moduleGroup_);
  auto* listLine = new QHBoxLayout;
  tachyxCombo_ = Named(new QComboBox(moduleGroup_), "TachyxCombo");
  add_ = Named(new QPushButton("+", moduleGroup_), "cmdAddSensor");
  remove_ = Named(new QPushButton("-", moduleGroup_), "cmdRemoveSensor");
  for (QPushButton* b : {add_, remove_}) {
    b->setAutoDefault(false);
    b->setFixedWidth(28);
  }
  listLine->addWidget(tachyxCombo_, 1);
  listLine->addWidget(add_);
  listLine->addWidget(remove_);
  module->addLayout(listLine);
  const std::array<std::pair<size_t, size_t>, kSensorOptionFrames> frameRows = {{{0, 4}, {4, 6}, {6, 8}}};
  for (size_t f = 0; f < frames_.size(); ++f) {
    frames_[f] = Named(new QGroupBox(moduleGroup_), Indexed("SensorFrame", f));
    auto* rows = new QGridLayout(frames_[f]);
    for (size_t r = frameRows[f].first; r < frameRows[f].second; ++r) {
      rowLabels_[r] = Named(new QLabel(frames_[f]), Indexed("lblSensor", r));
      rowLists_[r] = Named(new QComboBox(frames_[f]), Indexed("cmbSensor", r));
      const int line = static_cast<int>(r - frameRows[f].first);
      rows->addWidget(rowLabels_[r], line, 0);
      rows->addWidget(rowLists_[r], line, 1);
      connect(rowLists_[r], &QComboBox::activated, this, [this, r](int index) {
        Handle([this, r, index] {
          page_.rows[r].list.selected = index;
          SensorRowClick(page_, static_cast<int>(r));
        });
      });
    }
    module->addWidget(frames_[f]);
  }
  module->addStretch();

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addLayout(grid);
  outer->addWidget(moduleGroup_);

  connect(sensorType_, &QComboBox::activated, this, [this](int index) {
    Handle([this, index] {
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
  connect(count_, &QLineEdit::editingFinished, this, [this] {
    if (count_->text().toStdString() == page_.txtCDMCount) return;
    Handle([this] {
      page_.txtCDMCount = count_->text().toStdString();
      ApplyPulseCountEdit(page_);
    });
  });
  for (size_t i = 0; i < trigger_.size(); ++i) {
    connect(trigger_[i], &QCheckBox::clicked, this, [this, i](bool checked) {
      Handle([this, i, checked] {
        page_.chkTrgPulsType[i] = checked;
        TrgPulsTypeClick(page_, static_cast<int>(i));
      });
    });
  }
  connect(bothEdges_, &QCheckBox::clicked, this, [this](bool checked) {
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

void ClockSensorView::Handle(const std::function<void()>& handler) {
  if (refreshing_) return;
  handler();
  Refresh();
}

void ClockSensorView::Refresh() {
  refreshing_ = true;
  Show(sensorType_, page_.SensorType);
  {
    const QSignalBlocker block(count_);
    count_->setText(Q(page_.txtCDMCount));
    count_->setEnabled(page_.txtCDMCountEnabled);
  }
  Show(resolution_, page_.Resolution);
  for (size_t i = 0; i < trigger_.size(); ++i) {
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
    rowLabels_[r]->setVisible(row.list.visible);
    rowLists_[r]->setVisible(row.list.visible);
  }
  refreshing_ = false;
}

}  // namespace ignova
