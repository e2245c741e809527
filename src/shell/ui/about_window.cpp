/*
 * Builds the About dialog from a numbered set of labels and keeps at most one of it in a static
 * QPointer that ShowAbout, HideSplash and AboutWindow share. ShowAbout creates the dialog when
 * there is none, reads its label texts, has them filled and writes them back; it then leaves the
 * window prepared or runs it modally and discards it. The memory lines take their own path through
 * WriteMemoryLines, on creation and again at each activation.
 */
#include "shell/ui/about_window.h"

#include "shell/prompt.h"
#include "shell/ui/localize_form.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ignova {
namespace {

QPointer<AboutBox>& TheAboutBox() {
  static QPointer<AboutBox> window;
  return window;
}

QFrame* SeparatorLine(QWidget* parent, int index) {
  auto* line = new QFrame(parent);
  line->setObjectName("Lines");
  line->setProperty("index", index);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// The order the lines stand in on the window, separated by the three lines: program, hardware, clock
// module, memory. Labels 2, 4 and 8 carry nothing.
constexpr int kProgramLines[] = {0, 1, 6};
constexpr int kHardwareLines[] = {7, 14, 19, 20, 15, 16, 17, 18, 21};
constexpr int kClockModuleLines[] = {3, 5, 9, 22};
// WriteMemoryLines uses this list too, so a label left out here would be neither laid out nor
// refreshed.
constexpr int kMemoryLines[] = {10, 11, 12, 13};

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About");
  // Closing leaves the object alive; HideSplash is what deletes it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  for (int i = 0; i < kAboutLabelCount; ++i) {
    auto* label = new QLabel(this);
    label->setObjectName("lbl");
    label->setProperty("index", i);
    label->setTextFormat(Qt::PlainText);
    lbl_[static_cast<size_t>(i)] = label;
  }
  QFont title = lbl_[0]->font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.4);
  lbl_[0]->setFont(title);

  auto* pic = new QLabel(this);
  pic->setObjectName("pic");
  pic->setPixmap(QApplication::windowIcon().pixmap(48, 48));
  // The caption holds the design text and the text id 50000 around the separator "#". LocalizeForm
  // below translates it, so the button must exist before that call.
  cmdOK_ = new QPushButton("OK#50000", this);
  cmdOK_->setObjectName("cmdOK");
  cmdOK_->setVisible(false);
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pic, 0, Qt::AlignLeft);
  const auto addLines = [&](const auto& indices) {
    for (int i : indices) layout->addWidget(lbl_[static_cast<size_t>(i)]);
  };
  addLines(kProgramLines);
  layout->addWidget(SeparatorLine(this, 0));
  addLines(kHardwareLines);
  layout->addWidget(SeparatorLine(this, 1));
  addLines(kClockModuleLines);
  layout->addWidget(SeparatorLine(this, 2));
  addLines(kMemoryLines);
  layout->addWidget(cmdOK_, 0, Qt::AlignRight);
  // These labels are in no layout, so they would otherwise show up in the window's top left
  // corner.
  for (int i : {2, 4, 8}) lbl_[static_cast<size_t>(i)]->hide();
  setMinimumWidth(420);

  LocalizeForm(this, "#");
  UI().SetBusyPointer(true);
  WriteMemoryLines(false);
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // For a 1920 x 1080 screen at the origin and a 420 x 600 window this gives x = 750 and y =
    // 240.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
  UI().SetBusyPointer(false);
}

void AboutBox::ShowLabels(const AboutLabels& labels) {
  for (int i = 0; i < kAboutLabelCount; ++i) {
    lbl_[static_cast<size_t>(i)]->setText(QString::fromStdString(labels[static_cast<size_t>(i)]));
  }
}

QString AboutBox::LabelText(int index) const {
  if (index < 0 || index >= kAboutLabelCount) return {};
  return lbl_[static_cast<size_t>(index)]->text();
}

bool AboutBox::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) WriteMemoryLines(true);
  return QDialog::event(e);
}

// Hands the filler the full set of present texts but writes back the memory lines alone, so the
// other labels keep what they show.
void AboutBox::WriteMemoryLines(bool activation) {
  AboutLabels labels;
  for (int i = 0; i < kAboutLabelCount; ++i) labels[static_cast<size_t>(i)] = LabelText(i).toStdString();
  FillMemoryLabels(labels, ReadMemoryInfo(), activation, QLocale::system());
  for (int i : kMemoryLines) lbl_[static_cast<size_t>(i)]->setText(QString::fromStdString(labels[static_cast<size_t>(i)]));
}

void ShowAbout(bool fillOnly) {
  QPointer<AboutBox>& window = TheAboutBox();
  if (!window) window = new AboutBox();
  AboutLabels labels;
  // The present texts go in first, so a label the filler leaves alone keeps its text.
  for (int i = 0; i < kAboutLabelCount; ++i) labels[static_cast<size_t>(i)] = window->LabelText(i).toStdString();
  FillAboutLabels(labels, AboutInfo(), DialogHook().aboutHardware());
  window->ShowLabels(labels);
  if (fillOnly) return;
  window->OkButton()->setVisible(true);
  window->setWindowTitle("Info ");
  window->exec();
  HideSplash();
}

void HideSplash() {
  QPointer<AboutBox>& window = TheAboutBox();
  if (!window) return;
  UI().SetBusyPointer(false);
  window->hide();
  delete window.data();
  window = nullptr;
}

AboutBox* AboutWindow() { return TheAboutBox().data(); }

}  // namespace ignova
