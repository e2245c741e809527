/*
 * Edits a GraphSettingsForm through a window of fixed size. Build creates the controls under fixed
 * object names, Connect ties their signals to the form's functions, Init fills the form, and
 * Refresh copies the form back into the controls. The form holds the state that counts: a typical
 * handler stores the control's value in form_, runs a form function and calls Refresh to show what
 * that changed. While Refresh works, refreshing_ keeps the handlers from reacting to its own
 * changes. RunGraphSettings runs the whole sequence modally.
 */
#include "export/ui/graph_settings_dialog.h"

#include "display/channel_captions.h"
#include "display/init_layouts.h"
#include "display/window_geometry.h"
#include "export/ui/colors_dialog.h"
#include "shell/events.h"
#include "shell/texts.h"
#include "shell/ui/text_wrap.h"
#include "shell/ui/typed_character.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

namespace ignova {

namespace {

constexpr int kClientWidth = 8220;  // twips
constexpr int kClientHeight = 6804;
constexpr int kFrameInset = 120;  // twips from a frame's left edge to its controls

// Adding 0.5 before the cut rounds to the nearest pixel; this holds for the non-negative lengths
// of the design.
int Px(int twips) { return static_cast<int>(twips / kTwipsPerPixel + 0.5); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Gives a new control its parent, which then owns it, and the object name by which Connect,
// Refresh and form_.controls find it. A changed name must be changed in those places too. The
// concrete type is returned so that calls can be chained.
template <typename W>
W* Place(W* w, QWidget* parent, const char* name, int left, int top, int width, int height) {
  w->setParent(parent);
  w->setObjectName(QString::fromUtf8(name));
  w->setGeometry(Px(left), Px(top), Px(width), Px(height));
  return w;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height = 240) {
  auto* l = Place(new QLabel(text), parent, name, left, top, width, height);
  return l;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& text, int left, int top, int width) {
  return Place(new QCheckBox(text), parent, name, left, top, width, 315);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, int left, int top, int width) {
  auto* b = Place(new QPushButton(text), parent, name, left, top, width, 400);
  // Qt makes push buttons in a dialog auto-default, so Enter in a text box would press one of
  // them. Both flags are cleared to prevent that.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

QGroupBox* Frame(QWidget* parent, const char* name, const QString& title, int left, int top, int width, int height) {
  return Place(new QGroupBox(title), parent, name, left, top, width, height);
}

// The platform key code of a released key: main-keyboard and keypad digits, comma, minus, period, the
// keypad's minus and decimal keys, Backspace, Delete, Enter and Esc; 0 for every other key.
int16_t KeyCodeOf(const QKeyEvent* e) {
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  const int k = e->key();
  // The digit codes are consecutive from 48 on the main keyboard and from 96 on the keypad: 7
  // gives 55 or 103.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<int16_t>((keypad ? 96 : 48) + (k - Qt::Key_0));
  switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    // Some keyboard layouts have a comma on the keypad's decimal key, so comma and period from the
    // keypad share code 110.
    case Qt::Key_Comma: return keypad ? 110 : 188;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    default: return 0;
  }
}

// Breaks a check box's caption at blanks into lines that fit the box's width and makes the box as high as
// its lines, so that no caption is cut in this platform's font. The caption as designed is kept in the
// box's "caption" property, so a box given another width is broken anew.
void WrapCaption(QCheckBox* box) {
  // After the first call the box's text contains line breaks, so the unbroken caption has to come
  // from the property.
  QString caption = box->property("caption").toString();
  if (caption.isEmpty()) {
    caption = box->text();
    box->setProperty("caption", caption);
  }
  QStyleOptionButton option;
  option.initFrom(box);
  const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                        box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
  // What is left for text after the tick mark and its spacing, with two pixels to spare.
  const int room = box->width() - indicator - 2;
  box->setText(WrapAtBlanks(caption, box->fontMetrics(), room));
  // The height can grow but does not shrink below what the box already has.
  box->resize(box->width(), std::max(box->height(), box->sizeHint().height()));
}

// 0 is unchecked and 2 partially checked; any other value counts as checked. The toggled handler
// in Connect maps the states back to 0, 1 and 2.
void SetChecked(QCheckBox* box, int16_t value) {
  if (box) box->setCheckState(value == 0 ? Qt::Unchecked : value == 2 ? Qt::PartiallyChecked : Qt::Checked);
}

// Rebuilds the list only when its lines changed, so a click that only changes the selection keeps the
// view's own state (the pressed line, the anchor of a Shift selection).
void FillList(QListWidget* w, const FormList& model) {
  // Equal count, texts and keys mean the same list. The count is compared first, and the loop
  // stops at the first difference, so model.lines is not read beyond its end.
  bool same = w->count() == static_cast<int>(model.lines.size());
  for (int i = 0; same && i < w->count(); ++i) {
    const FormListLine& l = model.lines[static_cast<size_t>(i)];
    same = w->item(i)->text() == Q(l.text) && w->item(i)->data(Qt::UserRole).toInt() == l.key;
  }
  if (!same) {
    w->clear();
    for (const FormListLine& l : model.lines) {
      auto* item = new QListWidgetItem(Q(l.text), w);
      item->setData(Qt::UserRole, l.key);
    }
  }
  // The selection is applied even when the lines stayed. This raises selection signals, so the
  // caller blocks them.
  for (int i = 0; i < w->count(); ++i) w->item(i)->setSelected(model.lines[static_cast<size_t>(i)].selected);
  if (model.current >= 0 && model.current < w->count()) {
    // NoUpdate moves the current row without touching the selection just set; the plain call would
    // select that row.
    w->setCurrentRow(model.current, QItemSelectionModel::NoUpdate);
  }
}

// Gives a combo box its items (only when they changed) and its selected item, without running its handlers.
void FillCombo(QComboBox* box, const std::vector<std::string>& items, int32_t index) {
  // Holds until the function returns, so it covers the clearing, the filling and the index.
  const QSignalBlocker block(box);
  QStringList wanted;
  for (const std::string& s : items) wanted << Q(s);
  QStringList current;
  for (int i = 0; i < box->count(); ++i) current << box->itemText(i);
  if (current != wanted) {
    box->clear();
    box->addItems(wanted);
  }
  // Must follow the filling, because a box that was empty selects its first item by itself. An
  // index of -1 leaves nothing selected.
  box->setCurrentIndex(index);
}

// Equal text is left alone because setText moves the caret to the end and drops the selection,
// which would disturb someone typing. It does not raise textEdited, so the form's fields are not
// written back from here.
void SetText(QLineEdit* e, const std::string& text) {
  if (e && e->text() != Q(text)) e->setText(Q(text));
}

}  // namespace

// Holds the function that carries out an export when OK is pressed. While it tests as empty, OK in
// export mode only refreshes the dialog.
ExportOk& ExportOkHandler() {
  static ExportOk handler;
  return handler;
}

// Build comes first because Connect looks the controls up by name. The controls show no form data
// until Init has run.
GraphSettingsDialog::GraphSettingsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("frmGraphSettings");
  setModal(true);
  Build();
  Connect();
}

GraphSettingsDialog::~GraphSettingsDialog() = default;

// Positions are in twips, relative to the parent frame. Several frames in the middle row share the
// same area; Refresh moves some of them and shows or hides controls as the form says.
void GraphSettingsDialog::Build() {
  setFixedSize(Px(kClientWidth), Px(kClientHeight));
  Label(this, "Label1(0)", {}, 278, 120, 3000);
  Place(new QLineEdit, this, "txtBezeichnung", 278, 360, 7665, 330);

  QGroupBox* x = Frame(this, "frmxachse", Q(GetText(40902)), 278, 810, 7665, 960);
  Label(x, "Label1(1)", Q(GetText(40903)), 120, 240, 2200);
  types_ = Place(new QComboBox, x, "cboGrafikTypen", 120, 480, 2200, 315);
  types_->setEditable(true);
  // Typed text must not become an item of its own, or the list would differ from form_.typeItems
  // and the indices passed to GraphTypeChosen would no longer match.
  types_->setInsertPolicy(QComboBox::NoInsert);
  Label(x, "lblXStart", Q(GetText(40904)), 2600, 240, 1300);
  Place(new QLineEdit, x, "xstart", 2600, 480, 1300, 315);
  Label(x, "lblxstartmin", {}, 2600, 800, 1300, 165)->setStyleSheet("font-size: 7pt");
  Label(x, "lblXEnde", Q(GetText(40905)), 4200, 240, 1300);
  Place(new QLineEdit, x, "xende", 4200, 480, 1300, 315);
  Label(x, "lblxendemax", {}, 4200, 800, 1300, 165)->setStyleSheet("font-size: 7pt");

  QGroupBox* props = Frame(this, "frmKanalEigenschaften", Q(GetText(40910)), 278, 1890, 4290, 1455);
  Label(props, "yLimit(0)", Q(GetText(40913)), 120, 330, 800);
  // The two Y boxes are kept as pointers as well, since the event filter and the focus handler
  // compare objects with them.
  yBoxes_[0] = Place(new QLineEdit, props, "txtYLimit(0)", 900, 300, 1200, 315);
  Label(props, "yLimit(1)", Q(GetText(40914)), 120, 810, 800);
  yBoxes_[1] = Place(new QLineEdit, props, "txtYLimit(1)", 900, 780, 1200, 315);
  Check(props, "ChkAutoScale", Q(GetText(40915)), 2700, 300, 1500);
  Check(props, "chkYVisible", Q(GetText(40916)), 2700, 780, 1500);

  // Starts at 1965, inside the channel frame, which reaches to 278 + 4290 = 4568. Refresh sets the
  // left edge from the form.
  QGroupBox* stats = Frame(this, "frmStatistik", Q(GetText(40911)), 1965, 1890, 4890, 1455);
  Check(stats, "chkAkt", Q(GetText(61044)), 120, 300, 1500);
  Check(stats, "chkMit", Q(GetText(61045)), 120, 660, 1500);
  Check(stats, "chkMax", Q(GetText(61046)), 120, 1020, 1500);
  Check(stats, "chkMin", Q(GetText(61047)), 1800, 300, 1500);
  Check(stats, "chkSTA", Q(GetText(61048)), 1800, 660, 1500);
  Check(stats, "chkVarCoeff", Q(GetText(61060)), 1800, 1020, 1500);

  QGroupBox* exp = Frame(this, "frmExport", Q(GetText(40912)), 2160, 1890, 2250, 1455);
  Place(new QComboBox, exp, "cboExport", 120, 240, 1980, 315);
  Place(new QComboBox, exp, "cmbExportedCycles", 120, 600, 1980, 315);
  Place(new QLineEdit, exp, "txtCycleFrom", 360, 965, 720, 285);
  Label(exp, "lbldummy", "-", 1130, 965, 150, 285);
  Place(new QLineEdit, exp, "txtCycleTo", 1320, 965, 720, 285);
  Label(exp, "lblCycleFromMin", {}, 360, 1250, 900, 165)->setStyleSheet("font-size: 7pt");
  Label(exp, "lblCycleToMax", {}, 1320, 1250, 900, 165)->setStyleSheet("font-size: 7pt");

  QGroupBox* options = Frame(this, "frmGraphSettings", "Display options ", 4680, 1890, 3275, 1455);
  Check(options, "chkMajorGrid", Q(GetText(61049)), 120, 300, 1600);
  Check(options, "chkMinorGrid", Q(GetText(61050)), 120, 660, 1600);
  Check(options, "chkLogScale", Q(GetText(61051)), 120, 1020, 1600);
  Check(options, "chk3D", "3D", 1800, 300, 1000);

  // The rows stand closer than designed, so that a caption broken into two lines fits the frame.
  QGroupBox* global = Frame(this, "frmGlobalExportSettings", Q(GetText(40918)), 6000, 1890, 2010, 1455);
  // The width of 5200 exceeds the frame's 2010. Refresh cuts the three boxes to the frame's inner
  // width and wraps their captions when it gives the frame its geometry.
  Check(global, "chkHeaderExport", Q(GetText(61059)), kFrameInset, 240, 5200);
  Check(global, "chkExportAverageOnly", Q(GetText(60994)), kFrameInset, 540, 5200);
  Check(global, "chkXaxe_ExportType", Q(GetText(60996)), kFrameInset, 840, 5200);

  Label(this, "Label1(2)", Q(GetText(61020)), 278, 3405, 2490);
  available_ = Place(new QListWidget, this, "lstKanäleChoice", 278, 3645, 2490, 2352);
  Button(this, "cmdChoice(0)", ">>", 2950, 4200, 1000);
  Button(this, "cmdChoice(1)", "<<", 2950, 4800, 1000);
  Label(this, "Label1(3)", Q(GetText(61021)), 4140, 3405, 2490);
  chosen_ = Place(new QListWidget, this, "lstKanäle", 4140, 3645, 2490, 2352);
  // Several lines can be marked with Ctrl or Shift and moved between the lists in one step.
  for (QListWidget* l : {available_, chosen_}) l->setSelectionMode(QAbstractItemView::ExtendedSelection);

  Button(this, "cmdColors", Q(GetText(40917)), 6850, 3645, 1300);
  // The right column is narrow: the caption takes as many lines as it needs.
  WrapCaption(Place(new QCheckBox("make this the default export"), this, "chkMakeDefaultExport", 6780, 4150, 1400, 315));
  Button(this, "cmdCancel", Q(GetText(50001)), 6850, 5300, 1300);
  Button(this, "cmdOK", Q(GetText(50000)), 6850, 5800, 1300);

  // A small pair of buttons that discards or applies a pending Y limit. It belongs to the dialog,
  // not to a frame, so that it can be placed beside either Y box.
  auto* confirm = Place(new QFrame, this, "frmOk", 0, 0, 720, 360);
  auto* undo = Place(new QToolButton, confirm, "cmdDoit(0)", 0, 0, 360, 360);
  undo->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
  undo->setToolTip("Undo");
  auto* apply = Place(new QToolButton, confirm, "cmdDoit(1)", 360, 0, 360, 360);
  apply->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  apply->setToolTip("Ok");
  // A tool button does not take the focus on a click by default. With it, OnFocusChanged sees the
  // button as the new focus and can tell YLimitLostFocus that a command button was pressed.
  for (QToolButton* b : {undo, apply}) b->setFocusPolicy(Qt::StrongFocus);

  // These boxes get their focus and key handling from eventFilter. Each name must exist, as the
  // result of the search is used unchecked.
  for (const char* name : {"xstart", "xende", "txtBezeichnung", "txtYLimit(0)", "txtYLimit(1)", "txtCycleFrom",
                           "txtCycleTo"}) {
    findChild<QLineEdit*>(QString::fromUtf8(name))->installEventFilter(this);
  }
}

void GraphSettingsDialog::Connect() {
  auto button = [this](const char* name) { return findChild<QAbstractButton*>(QString::fromUtf8(name)); };
  auto check = [this](const char* name) { return findChild<QCheckBox*>(QString::fromUtf8(name)); };
  auto edit = [this](const char* name) { return findChild<QLineEdit*>(QString::fromUtf8(name)); };
  // Wraps a handler: nothing happens during Refresh, otherwise the handler runs and the form is
  // shown again. The wrapper accepts and drops the signal's arguments, so signals of different
  // kinds can share it.
  auto after = [this](auto handler) {
    return [this, handler](auto&&...) {
      if (refreshing_) return;
      handler();
      Refresh();
    };
  };

  // activated comes from the user's choice and not from setCurrentIndex, so Refresh does not set
  // it off.
  connect(types_, &QComboBox::activated, this, after([this] { GraphTypeChosen(form_, types_->currentIndex()); }));
  connect(types_->lineEdit(), &QLineEdit::textEdited, this,
          after([this] { GraphTypeTyped(form_, types_->currentText().toStdString()); }));

  struct TextField {
    const char* name;
    std::string GraphSettingsForm::*field;
  };
  // Typing in these boxes just stores the text. No Refresh follows, as no other control is
  // recomputed from it at this point.
  for (const TextField& t : {TextField{"txtBezeichnung", &GraphSettingsForm::txtBezeichnung},
                             TextField{"xstart", &GraphSettingsForm::xstart}, TextField{"xende", &GraphSettingsForm::xende},
                             TextField{"txtCycleFrom", &GraphSettingsForm::txtCycleFrom},
                             TextField{"txtCycleTo", &GraphSettingsForm::txtCycleTo}}) {
    // The member pointer is copied because the lambda outlives the loop's table entry.
    auto field = t.field;
    connect(edit(t.name), &QLineEdit::textEdited, this, [this, field](const QString& s) { form_.*field = s.toStdString(); });
  }
  for (int i = 0; i < 2; ++i) {
    // Keeps the form in step with each edit, so that YLimitKeyUp finds the new text when the key
    // is released.
    connect(yBoxes_[i], &QLineEdit::textEdited, this, [this, i](const QString& s) { form_.txtYLimit[i] = s.toStdString(); });
  }

  struct CheckField {
    const char* name;
    int16_t GraphSettingsForm::*field;
    void (*handler)(GraphSettingsForm&);
  };
  // A null handler means that the value is stored and shown again with no further consequence.
  // Refresh has its own table of the same boxes, so a new box has to be entered in both.
  const CheckField checks[] = {
      {"ChkAutoScale", &GraphSettingsForm::ChkAutoScale, AutoScaleClicked},
      {"chkYVisible", &GraphSettingsForm::chkYVisible, AxisVisibleClicked},
      {"chkMajorGrid", &GraphSettingsForm::chkMajorGrid, MajorGridClicked},
      {"chkMinorGrid", &GraphSettingsForm::chkMinorGrid, nullptr},
      {"chkLogScale", &GraphSettingsForm::chkLogScale, nullptr},
      {"chk3D", &GraphSettingsForm::chk3D, nullptr},
      {"chkAkt", &GraphSettingsForm::chkAkt, nullptr},
      {"chkMit", &GraphSettingsForm::chkMit, nullptr},
      {"chkMax", &GraphSettingsForm::chkMax, nullptr},
      {"chkMin", &GraphSettingsForm::chkMin, nullptr},
      {"chkSTA", &GraphSettingsForm::chkSTA, nullptr},
      {"chkVarCoeff", &GraphSettingsForm::chkVarCoeff, nullptr},
      {"chkHeaderExport", &GraphSettingsForm::chkHeaderExport, nullptr},
      {"chkExportAverageOnly", &GraphSettingsForm::chkExportAverageOnly, ExportAverageOnlyClicked},
      {"chkXaxe_ExportType", &GraphSettingsForm::chkXaxe_ExportType, nullptr},
      {"chkMakeDefaultExport", &GraphSettingsForm::chkMakeDefaultExport, nullptr},
  };
  for (const CheckField& c : checks) {
    QCheckBox* box = check(c.name);
    auto field = c.field;
    auto handler = c.handler;
    // Every way of ticking a box counts (a click, the keyboard, an assistive tool's toggle); the boxes set
    // by Refresh are not followed (`after` skips them).
    connect(box, &QCheckBox::toggled, this, after([this, box, field, handler] {
              // The field is written before the handler runs, because the handler receives nothing
              // but the form.
              form_.*field = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
              if (handler) handler(form_);
            }));
  }

  auto* exportFormat = findChild<QComboBox*>("cboExport");
  connect(exportFormat, &QComboBox::activated, this, after([this, exportFormat] {
            // The format choice goes through the same function as the average-only box, with the
            // new index already stored.
            form_.cboExport = exportFormat->currentIndex();
            ExportAverageOnlyClicked(form_);
          }));
  auto* cycles = findChild<QComboBox*>("cmbExportedCycles");
  connect(cycles, &QComboBox::activated, this, after([this, cycles] {
            form_.cmbExportedCycles = cycles->currentIndex();
            ExportedCyclesClicked(form_);
          }));

  // Marking available lines changes nothing else, so the selection is merely noted for
  // ChooseLines.
  connect(available_, &QListWidget::itemSelectionChanged, this, [this] { SyncSelection(available_, form_.available); });
  // A selection among the chosen lines also drives other controls: the form reacts to the new line
  // and everything is shown again.
  connect(chosen_, &QListWidget::itemSelectionChanged, this, [this] {
    if (refreshing_) return;
    SyncSelection(chosen_, form_.chosen);
    ChosenLineClicked(form_);
    Refresh();
  });
  // The first click of a double click has already selected the line, so it can be moved exactly as
  // with the arrow button.
  connect(available_, &QListWidget::itemDoubleClicked, this, after([this] { ChooseLines(form_); }));
  connect(chosen_, &QListWidget::itemDoubleClicked, this, after([this] { RemoveLines(form_); }));
  connect(button("cmdChoice(0)"), &QAbstractButton::clicked, this, after([this] { ChooseLines(form_); }));
  connect(button("cmdChoice(1)"), &QAbstractButton::clicked, this, after([this] { RemoveLines(form_); }));

  for (int i = 0; i < 2; ++i) {
    const std::string name = "cmdDoit(" + std::to_string(i) + ")";
    connect(button(name.c_str()), &QAbstractButton::clicked, this, [this, i] {
      // The box is worked out before ConfirmYLimit, so whatever that does to LastYLimitBox cannot
      // change where the focus returns. It stays -1 when neither box was the last one edited.
      int32_t box = -1;
      if (form_.LastYLimitBox == YLimitBoxName(0)) box = 0;
      if (form_.LastYLimitBox == YLimitBoxName(1)) box = 1;
      ConfirmYLimit(form_, i);
      Refresh();
      // The click took the focus to the small button; this gives it back to the box being edited,
      // after Refresh has updated it.
      if (box >= 0) yBoxes_[box]->setFocus();
    });
  }

  connect(button("cmdOK"), &QAbstractButton::clicked, this, [this] { OnOk(); });
  // Goes through the override of reject, so the button and the Esc key both set Cancelled.
  connect(button("cmdCancel"), &QAbstractButton::clicked, this, [this] { reject(); });
  connect(button("cmdColors"), &QAbstractButton::clicked, this, [this] { OnColors(); });
  // The signal reports focus changes in the whole application, so OnFocusChanged has to pick out
  // those that leave a Y box.
  connect(qApp, &QApplication::focusChanged, this, &GraphSettingsDialog::OnFocusChanged);
}

// Copies selection and current row from the list to the form, the opposite direction of FillList.
// Items and model lines correspond by position; the double bound covers lists of different length.
void GraphSettingsDialog::SyncSelection(QListWidget* list, FormList& model) {
  if (refreshing_) return;
  for (int i = 0; i < list->count() && i < static_cast<int>(model.lines.size()); ++i) {
    model.lines[static_cast<size_t>(i)].selected = list->item(i)->isSelected();
  }
  model.current = list->currentRow();
}

// Gives 0 or 1 for the Y boxes and -1 for anything else, including null, which OnFocusChanged may
// pass when nothing had the focus before.
int32_t GraphSettingsDialog::YBoxOf(QObject* o) const {
  if (o == yBoxes_[0]) return 0;
  if (o == yBoxes_[1]) return 1;
  return -1;
}

// Returning true swallows an event; false lets the line edit handle it as usual. Objects other
// than line edits go to the base class.
bool GraphSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  auto* e = dynamic_cast<QLineEdit*>(watched);
  if (!e) return QDialog::eventFilter(watched, event);
  const QString name = e->objectName();
  const int32_t box = YBoxOf(watched);
  if (event->type() == QEvent::FocusIn) {
    // A box with text is selected whole when it gets the focus (after the click has placed the caret).
    if (!e->text().isEmpty()) QMetaObject::invokeMethod(e, [e] { e->selectAll(); }, Qt::QueuedConnection);
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const bool enterOrEscape = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape;
    // Enter and Esc in a Y box only confirm or discard the box's edit, never the dialog.
    if (box >= 0 && enterOrEscape) return true;
    // The title takes any character, so it leaves before the number filter.
    if (name == "txtBezeichnung") return false;
    // The two cycle boxes ask the filter for digits only; the x and Y limits use its other mode.
    const bool digitsOnly = name == "txtCycleFrom" || name == "txtCycleTo";
    // The typed character is filtered like the system's numeric boxes; Tab, Backspace, Enter, Esc and the
    // shortcuts (Ctrl+A/C/V/X) type none and pass.
    return NumberBoxRejects(*k, digitsOnly);
  }
  // The release is used because by then the line edit has taken the character and form_ holds the
  // new text. Enter and Esc arrive here too, as codes 13 and 27, although their key press was
  // swallowed above.
  if (event->type() == QEvent::KeyRelease && box >= 0) {
    auto* k = static_cast<QKeyEvent*>(event);
    // A held key produces repeated releases; the form hears about the final one.
    if (k->isAutoRepeat()) return false;
    YLimitKeyUp(form_, box, KeyCodeOf(k));
    Refresh();
    return false;
  }
  return QDialog::eventFilter(watched, event);
}

void GraphSettingsDialog::OnFocusChanged(QWidget* old, QWidget* now) {
  const int32_t box = YBoxOf(old);
  // A null `now` means that the focus went to no widget of the program, for example to another
  // application, and the edit stays pending. Changes while the dialog is hidden or being refreshed
  // are ignored as well.
  if (box < 0 || !now || !isVisible() || refreshing_) return;
  // Check boxes, lists and text boxes do not count as command buttons, so leaving for one of them
  // passes false.
  const bool commandButton = qobject_cast<QPushButton*>(now) || qobject_cast<QToolButton*>(now);
  YLimitLostFocus(form_, box, commandButton);
  Refresh();
}

void GraphSettingsDialog::PlaceConfirmFrame() {
  // A negative PendingBox means that no Y limit awaits confirmation, and the frame stays where it
  // was.
  if (form_.PendingBox < 0) return;
  QLineEdit* box = yBoxes_[form_.PendingBox];
  auto* frame = findChild<QFrame*>("frmOk");
  // The box's coordinates are relative to its group frame, while the buttons are a child of the
  // dialog, so the point is converted. It lies 30 twips right of the box, level with its top.
  const QPoint topLeft = box->mapTo(this, QPoint(box->width() + Px(30), 0));
  frame->move(topLeft);
  // Brings the buttons in front of the group frames they overlap.
  frame->raise();
}

// Must run before exec. The controls are filled even when the result is false, which tells the
// caller not to show the dialog.
bool GraphSettingsDialog::Init(int16_t layoutIndex, int32_t mode, bool allowTypeChange) {
  const bool show = InitGraphSettings(form_, layoutIndex, mode, allowTypeChange);
  Refresh();
  return show;
}

// Shows the whole form again instead of tracking what changed, so handlers can alter any field and
// call this once. It has to reach its last line: with refreshing_ left set, most handlers would
// stay silent.
void GraphSettingsDialog::Refresh() {
  refreshing_ = true;
  setWindowTitle(Q(form_.Caption));
  findChild<QLabel*>("Label1(0)")->setText(Q(form_.Label0));
  auto edit = [this](const char* name) { return findChild<QLineEdit*>(QString::fromUtf8(name)); };
  auto check = [this](const char* name) { return findChild<QCheckBox*>(QString::fromUtf8(name)); };
  auto label = [this](const char* name) { return findChild<QLabel*>(QString::fromUtf8(name)); };
  SetText(edit("txtBezeichnung"), form_.txtBezeichnung);
  FillCombo(types_, form_.typeItems, form_.typeIndex);
  // The text of the editable box can differ from its selected item, and FillCombo may have
  // replaced it. It is therefore set last, and only if different, to keep the caret in place while
  // typing.
  if (types_->currentText() != Q(form_.typeText)) {
    const QSignalBlocker block(types_);
    types_->setEditText(Q(form_.typeText));
  }
  SetText(edit("xstart"), form_.xstart);
  SetText(edit("xende"), form_.xende);
  label("lblxstartmin")->setText(Q(form_.lblxstartmin));
  label("lblxendemax")->setText(Q(form_.lblxendemax));
  {
    // FillList clears and selects items, which raises selection signals. They are blocked for this
    // block alone.
    const QSignalBlocker a(available_);
    const QSignalBlocker c(chosen_);
    FillList(available_, form_.available);
    FillList(chosen_, form_.chosen);
  }
  for (int i = 0; i < 2; ++i) {
    SetText(yBoxes_[i], form_.txtYLimit[static_cast<size_t>(i)]);
    // The form's yellow flag for a Y box shows as a light yellow background; without it the box is
    // white.
    yBoxes_[i]->setStyleSheet(form_.yLimitYellow[static_cast<size_t>(i)] ? "background-color: rgb(255, 255, 192)"
                                                                         : "background-color: rgb(255, 255, 255)");
  }
  const std::pair<const char*, int16_t> checks[] = {
      {"ChkAutoScale", form_.ChkAutoScale}, {"chkYVisible", form_.chkYVisible}, {"chkAkt", form_.chkAkt},
      {"chkMit", form_.chkMit}, {"chkMax", form_.chkMax}, {"chkMin", form_.chkMin}, {"chkSTA", form_.chkSTA},
      {"chkVarCoeff", form_.chkVarCoeff}, {"chkMajorGrid", form_.chkMajorGrid}, {"chkMinorGrid", form_.chkMinorGrid},
      {"chkLogScale", form_.chkLogScale}, {"chk3D", form_.chk3D}, {"chkHeaderExport", form_.chkHeaderExport},
      {"chkExportAverageOnly", form_.chkExportAverageOnly}, {"chkXaxe_ExportType", form_.chkXaxe_ExportType},
      {"chkMakeDefaultExport", form_.chkMakeDefaultExport}};
  for (const auto& [name, value] : checks) SetChecked(check(name), value);
  FillCombo(findChild<QComboBox*>("cboExport"), form_.exportItems, form_.cboExport);
  FillCombo(findChild<QComboBox*>("cmbExportedCycles"), form_.cycleItems, form_.cmbExportedCycles);
  SetText(edit("txtCycleFrom"), form_.txtCycleFrom);
  SetText(edit("txtCycleTo"), form_.txtCycleTo);
  label("lblCycleFromMin")->setText(Q(form_.lblCycleFromMin));
  label("lblCycleToMax")->setText(Q(form_.lblCycleToMax));

  auto* stats = findChild<QGroupBox*>("frmStatistik");
  // Only the left edge comes from the form; the top stays as built.
  stats->move(Px(form_.frmStatistikLeft), stats->y());
  auto* exp = findChild<QGroupBox*>("frmExport");
  exp->move(Px(form_.frmExportLeft), exp->y());
  auto* global = findChild<QGroupBox*>("frmGlobalExportSettings");
  // The captions depend on the frame's width, so they are wrapped again just when the frame's
  // position or width changes.
  if (global->x() != Px(form_.frmGlobalExportLeft) || global->width() != Px(form_.frmGlobalExportWidth)) {
    global->setGeometry(Px(form_.frmGlobalExportLeft), global->y(), Px(form_.frmGlobalExportWidth), global->height());
    for (QCheckBox* box : global->findChildren<QCheckBox*>()) {
      // The inset is taken off on both sides: a frame 2010 twips wide leaves about 2010 - 240 =
      // 1770 for each box. The width must be set before WrapCaption, which breaks the text to fit
      // it.
      box->resize(global->width() - 2 * Px(kFrameInset), box->height());
      WrapCaption(box);
    }
  }

  for (const auto& [name, state] : form_.controls) {
    auto* w = findChild<QWidget*>(QString::fromUtf8(name.c_str()));
    // A name without a matching widget is skipped, so the form may list controls that this window
    // lacks.
    if (!w) continue;
    w->setVisible(state.visible);
    w->setEnabled(state.enabled);
  }
  PlaceConfirmFrame();
  refreshing_ = false;
}

// In export mode OK runs the export and closes only if the handler returns true; in the other
// modes it stores the layout and closes if that succeeded.
void GraphSettingsDialog::OnOk() {
  if (form_.DialogMode == kSettingsExport) {
    // The export runs with the dialog gone and the windows below it repainted.
    const auto hideDialog = [this] {
      hide();
      LetMessagesRun();
    };
    // The handler receives hideDialog as a function and so decides itself when the window
    // disappears, for example after its own checks of the form.
    if (ExportOkHandler() && ExportOkHandler()(form_, hideDialog)) accept();
    Refresh();
    return;
  }
  const bool stored = ConfirmLayout(form_);
  // Comes before the result is used, so that a refused layout leaves the dialog open with the
  // form's current values on show.
  Refresh();
  if (stored) accept();
}

// The colours are edited only after SaveLayout has accepted the current entries. RunColors then
// writes into form_.EditChannels itself, so the chosen colours belong to the same working copy as
// the other channel settings.
void GraphSettingsDialog::OnColors() {
  if (SaveLayout(form_, false)) {
    Refresh();
    RunColors(form_.LayoutIndex, &form_.EditChannels);
  }
  Refresh();
}

// Qt calls this for Esc and for closing the window as well, so each of these ways out marks the
// form as cancelled before the dialog ends.
void GraphSettingsDialog::reject() {
  form_.Cancelled = true;
  QDialog::reject();
}

// The result says whether the user cancelled: true for a cancelled dialog, not for a confirmed
// one.
bool RunGraphSettings(int16_t layoutIndex, int16_t mode, bool allowTypeChange, const std::string& fileName) {
  GraphSettingsDialog dialog(QApplication::activeWindow());
  // When Init decides against showing the dialog, the form's Cancelled flag is returned as Init
  // left it, and no window is set up again.
  if (!dialog.Init(layoutIndex, mode, allowTypeChange)) return dialog.form().Cancelled;
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  const GraphSettingsForm& f = dialog.form();
  // An export leaves the layouts alone. In the other modes a confirmed dialog updates the channel
  // data first and then sets up the display windows, passing on whether the graph type was open to
  // change.
  if (confirmed && f.DialogMode != kSettingsExport) {
    UpdateKanaldaten();
    InitLayouts(f.LayoutIndex, true, f.AllowTypeChange, false);
  }
  return f.Cancelled;
}

}  // namespace ignova
