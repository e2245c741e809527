/*
 * Shows a modal dialog with two file fields and runs the comparison of the two files named there.
 * Fill presets both fields, the pick buttons overwrite one of them from a file dialog, and the
 * compare button passes on whatever text the fields hold at that moment. When the dialog ends, the
 * reference is stored for later use.
 */
#include "params/ui/compare_dialog.h"

#include "params/global_header.h"
#include "params/reference_comparison.h"
#include "params/stored_text.h"
#include "shell/prompt.h"
#include "shell/ui/localize_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ignova {
namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

frmZEL_Compare::frmZEL_Compare(QWidget* parent) : QDialog(parent) {
  setObjectName("frmZEL_Compare");
  setWindowTitle(kComparisonTitle);
  txtActFile_ = new QLineEdit(this);
  txtActFile_->setObjectName("txtActFile");
  txtReference_ = new QLineEdit(this);
  txtReference_->setObjectName("txtReference");
  txtActFile_->setMinimumWidth(420);
  auto* cmdGetActFile = Button(this, "cmdGetActFile", "...");
  auto* cmdGetRefFile = Button(this, "cmdGetRefFile", "...");
  auto* cmdOK = Button(this, "cmdOK", "Vergleichen");
  auto* cmdCancel = Button(this, "cmdCancel", "Schliessen");

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Akt. Datei :", this), 0, 0);
  grid->addWidget(txtActFile_, 0, 1);
  grid->addWidget(cmdGetActFile, 0, 2);
  grid->addWidget(new QLabel("Referenzdatei :", this), 1, 0);
  grid->addWidget(txtReference_, 1, 1);
  grid->addWidget(cmdGetRefFile, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  grid->addLayout(buttons, 2, 0, 1, 3);

  connect(cmdGetActFile, &QPushButton::clicked, this, [this] { PickFile(txtActFile_); });
  connect(cmdGetRefFile, &QPushButton::clicked, this, [this] { PickFile(txtReference_); });
  // Does not close the dialog, so several comparisons can be run in a row.
  connect(cmdOK, &QPushButton::clicked, this,
          [this] { CompareMeasurements(txtActFile_->text().toStdString(), txtReference_->text().toStdString()); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Comes last so that the labels and buttons to be localized already exist.
  LocalizeForm(this, "#");
}

void frmZEL_Compare::Fill() {
  txtReference_->setText(QString::fromStdString(InitialReference()));
  txtActFile_->setText(QString::fromStdString(CurrentMeasurement()));
}

void frmZEL_Compare::PickFile(QLineEdit* field) {
  FileDialogRequest request;
  request.title = "Select Referencefile ...";
  request.filter = "Ignova Flexpro|*.fpcalls.jsonl";
  request.folder = StoredPath(GlobalHeader().BaseExportPath);
  // A cancelled choice leaves the field as it was.
  if (const std::optional<std::filesystem::path> chosen = UI().ChooseFile(request)) {
    field->setText(QString::fromStdString(chosen->string()));
  }
}

void frmZEL_Compare::done(int result) {
  // Qt sends accept, reject, Escape and the window's close button through done, so this one place
  // covers them. The field is read before the base class ends the dialog.
  RememberReference(txtReference_->text().toStdString());
  QDialog::done(result);
}

void frmZEL_Compare_Init() {
  frmZEL_Compare dialog;
  dialog.Fill();
  // Blocks until the dialog is closed; the object on the stack is destroyed afterwards.
  dialog.exec();
}

}  // namespace ignova
