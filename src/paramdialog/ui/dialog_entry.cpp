#include "paramdialog/ui/dialog_entry.h"

#include "paramdialog/dialog_state.h"
#include "paramdialog/entry_fields.h"
#include "paramdialog/ui/parameter_dialog.h"

#include "shell/texts.h"
#include "shell/ui/typed_character.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <string>

namespace ignova {
namespace {

const QColor kPendingColour(255, 255, 192);
constexpr int kConfirmGap = 2;  // 30 twips
constexpr int32_t kApplyTip = 64450;
constexpr int32_t kDiscardTip = 64451;

std::string NameOf(const QObject& o) { return o.objectName().toStdString(); }

std::optional<StructuralField> FieldOf(const QLineEdit& edit) { return StructuralFieldOf(NameOf(edit)); }

// Push and tool buttons: the focus moving to one keeps a pending edit for the button's own handler.
bool IsCommandButton(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) != nullptr && qobject_cast<const QCheckBox*>(w) == nullptr &&
         qobject_cast<const QRadioButton*>(w) == nullptr;
}

// The typed character is no character of the box's kind. Control characters (Tab, Backspace, Enter, Esc,
// Delete) and shortcuts (Ctrl+V) are no typed characters and pass.
bool RejectsCharacter(EntryKind kind, const QKeyEvent& key) {
  const std::optional<char16_t> c = TypedCharacter(key);
  if (kind == EntryKind::Free || !c) return false;
  if (*c > 255) return true;
  return FilterTypedCharacter(kind, static_cast<int16_t>(*c)) == 0;
}

void SetFieldColour(QLineEdit& edit, bool pending) {
  if (!pending) {
    edit.setPalette(QPalette());  // back to the dialog's own (white) colours
    return;
  }
  QPalette palette = edit.palette();
  palette.setColor(QPalette::Active, QPalette::Base, kPendingColour);
  palette.setColor(QPalette::Inactive, QPalette::Base, kPendingColour);
  edit.setPalette(palette);
}

enum class Mark { Tick, Cross };

QIcon MarkIcon(Mark mark) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = mark == Mark::Tick ? QColor(0, 128, 0) : QColor(192, 0, 0);
  p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (mark == Mark::Tick) {
    const QPointF points[] = {{3, 8.5}, {6.5, 12}, {13, 4}};
    p.drawPolyline(points, 3);
  } else {
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
  }
  return QIcon(pixmap);
}

}  // namespace

DialogEntry::DialogEntry(ParameterDialog& dialog) : dialog_(dialog) {
  BuildConfirmFrame();
  for (QLineEdit* edit : dialog_.findChildren<QLineEdit*>()) Watch(*edit);
  QCoreApplication::instance()->installEventFilter(this);
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    connect(app, &QApplication::focusChanged, this, &DialogEntry::OnFocusChanged);
  }
}

DialogEntry::~DialogEntry() { QCoreApplication::instance()->removeEventFilter(this); }

void DialogEntry::BuildConfirmFrame() {
  frame_ = new QFrame(&dialog_);
  frame_->setObjectName(QStringLiteral("frmOk"));
  frame_->hide();
  const struct {
    int16_t index;
    Mark mark;
    int32_t tip;
  } kButtons[] = {{0, Mark::Cross, kDiscardTip}, {1, Mark::Tick, kApplyTip}};
  for (const auto& b : kButtons) {
    auto* button = new QToolButton(frame_);
    button->setObjectName(QStringLiteral("cmdDoit%1").arg(b.index));
    button->setIcon(MarkIcon(b.mark));
    button->setToolTip(QString::fromStdString(GetText(b.tip)));
    // Clicked, the button takes the focus, so that the field's edit stays pending for it.
    button->setFocusPolicy(Qt::StrongFocus);
    const int16_t index = b.index;
    connect(button, &QToolButton::clicked, this, [this, index] { dialog_.cmdDoit_Click(index); });
  }
}

void DialogEntry::Watch(QLineEdit& edit) {
  if (!FieldOf(edit)) return;
  connect(&edit, &QLineEdit::textEdited, this, &DialogEntry::OnTextEdited, Qt::UniqueConnection);
}

bool DialogEntry::InDialog(const QWidget* w) const { return w != nullptr && w->window() == &dialog_; }

QLineEdit* DialogEntry::StructuralEdit(QWidget* w) const {
  auto* edit = qobject_cast<QLineEdit*>(w);
  return edit != nullptr && InDialog(edit) && FieldOf(*edit) ? edit : nullptr;
}

bool DialogEntry::Pending() const { return !frame_->isHidden(); }

bool DialogEntry::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Show && type != QEvent::Drop &&
      type != QEvent::Move && type != QEvent::Resize) {
    return false;
  }
  if (watched == &dialog_ && type == QEvent::Resize && pending_) {
    // The layout moves the field after this event: follow it once it has.
    QTimer::singleShot(0, this, [this] {
      if (pending_) PlaceConfirmFrame(*pending_);
    });
    return false;
  }
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit == nullptr || !InDialog(edit)) {
    if (type == QEvent::KeyRelease) editKeyDown_ = false;
    return false;
  }
  switch (type) {
    case QEvent::KeyPress: return OnKeyPress(*edit, *static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: OnKeyRelease(*edit, *static_cast<QKeyEvent*>(event)); return false;
    case QEvent::Show: Watch(*edit); return false;
    case QEvent::Drop:
      if (FieldOf(*edit)) TakeFocusForDrop(*edit);
      return false;
    default:
      if (edit == pending_) PlaceConfirmFrame(*edit);
      return false;
  }
}

bool DialogEntry::OnKeyPress(QLineEdit& edit, const QKeyEvent& key) {
  const std::string name = NameOf(edit);
  const std::optional<StructuralField> field = StructuralFieldOf(name);
  const int16_t code = KeyUpCode(key.key(), key.modifiers().testFlag(Qt::KeypadModifier));
  editKeyDown_ = field && StructuralKeyUp(*field, code, false, true) == KeyUpStep::StartPending;
  return RejectsCharacter(EntryKindOf(name), key);
}

void DialogEntry::OnKeyRelease(QLineEdit& edit, const QKeyEvent& key) {
  editKeyDown_ = false;
  const std::optional<StructuralField> field = FieldOf(edit);
  if (!field || key.isAutoRepeat()) return;
  const int16_t code = KeyUpCode(key.key(), key.modifiers().testFlag(Qt::KeypadModifier));
  switch (StructuralKeyUp(*field, code, Pending(), ParamDialog().DialogReady)) {
    case KeyUpStep::StartPending: StartPending(edit); break;
    case KeyUpStep::Apply: ConfirmFromKey(edit, 1); break;
    case KeyUpStep::Discard: ConfirmFromKey(edit, 0); break;
    case KeyUpStep::Nothing: break;
  }
}

// A paste, cut, undo or drop changes the count as much as typing does.
void DialogEntry::OnTextEdited() {
  auto* edit = qobject_cast<QLineEdit*>(sender());
  if (edit == nullptr || !InDialog(edit)) return;
  if (TextChangeStartsPending(Pending(), ParamDialog().DialogReady, editKeyDown_)) StartPending(*edit);
}

void DialogEntry::ConfirmFromKey(QLineEdit& edit, int16_t index) {
  ParamDialogState& s = ParamDialog();
  s.PendingField = NameOf(edit);
  Doit(index);
  s.SavedFieldText = edit.text().toStdString();
}

void DialogEntry::OnFocusChanged(QWidget* /*old*/, QWidget* now) {
  // The focus going to another window (a message, a list's popup, another program) leaves the field as it
  // is; coming back to the widget that had it is no arrival either.
  if (!InDialog(now) || now == lastFocus_) return;
  FocusArrivedAt(*now);
}

void DialogEntry::FocusArrivedAt(QWidget& now) {
  QLineEdit* left = pending_ ? pending_.data() : StructuralEdit(lastFocus_);
  lastFocus_ = &now;
  if (left != nullptr && left != &now) {
    if (IsCommandButton(&now))
      ParamDialog().PendingField = NameOf(*left);
    else
      DropEdit(*left);
  }
  if (auto* edit = qobject_cast<QLineEdit*>(&now)) GotFocus(*edit);
}

void DialogEntry::GotFocus(QLineEdit& edit) {
  const std::string name = NameOf(edit);
  if (!SelectsAllOnFocus(name)) return;
  if (!edit.text().isEmpty()) {
    edit.selectAll();
    // A mouse click places the caret after the focus has arrived: select again once it has, unless the
    // user has typed since.
    const QString text = edit.text();
    QTimer::singleShot(0, &edit, [e = &edit, text] {
      if (e->hasFocus() && e->text() == text && !e->hasSelectedText()) e->selectAll();
    });
  }
  // Coming back to its own pending edit, the field keeps the text to go back to.
  if (StructuralFieldOf(name) && &edit != pending_) ParamDialog().SavedFieldText = edit.text().toStdString();
}

// A drop into a field that does not have the focus makes it the field being edited first, so that the
// text to go back to is the field's own.
void DialogEntry::TakeFocusForDrop(QLineEdit& edit) {
  if (&edit == lastFocus_) return;
  edit.setFocus(Qt::MouseFocusReason);
  if (&edit != lastFocus_) FocusArrivedAt(edit);  // an inactive window reports no focus change
}

void DialogEntry::StartPending(QLineEdit& edit) {
  pending_ = &edit;
  PlaceConfirmFrame(edit);
  frame_->show();
  frame_->raise();
  if (auto* ok = dialog_.Control<QPushButton>("cmdOK")) ok->setEnabled(false);
  SetFieldColour(edit, true);
}

void DialogEntry::PlaceConfirmFrame(const QLineEdit& edit) {
  const int side = edit.height();
  const QPoint topLeft = edit.mapTo(&dialog_, QPoint(edit.width() + kConfirmGap, 0));
  // A field at the dialog's right edge gets the buttons over its own end, where they can still be clicked.
  const int left = std::min(topLeft.x(), dialog_.width() - 2 * side - kConfirmGap);
  frame_->setGeometry(left, topLeft.y(), 2 * side, side);
  const QList<QToolButton*> buttons = frame_->findChildren<QToolButton*>();
  for (QToolButton* b : buttons) {
    const int index = b->objectName().endsWith(QLatin1Char('1')) ? 1 : 0;
    b->setGeometry(index * side, 0, side, side);
  }
}

// Leaving the field for anything but a command button drops its edit.
void DialogEntry::DropEdit(QLineEdit& edit) {
  ParamDialogState& s = ParamDialog();
  const QString saved = QString::fromStdString(s.SavedFieldText);
  if (edit.text() != saved) edit.setText(saved);
  SetFieldColour(edit, false);
  s.PendingField.clear();
  EndPending();
}

void DialogEntry::EndPending() {
  if (pending_) SetFieldColour(*pending_, false);
  pending_ = nullptr;
  frame_->hide();
  if (auto* ok = dialog_.Control<QPushButton>("cmdOK")) ok->setEnabled(true);
}

void DialogEntry::Doit(int16_t index) {
  const ParamDialogState& s = ParamDialog();
  const std::optional<StructuralField> field = StructuralFieldOf(s.PendingField);
  QLineEdit* edit = field ? dialog_.Control<QLineEdit>(s.PendingField.c_str()) : nullptr;
  if (edit != nullptr) {
    if (index >= 1) {
      if (*field == StructuralField::ClockPulses) {
        const QString clamped = QString::fromStdString(ClampedClockPulses(edit->text().toStdString()));
        if (clamped != edit->text()) edit->setText(clamped);
      }
      for (Rebuild rebuild : RebuildsOnApply(*field)) {
        switch (rebuild) {
          case Rebuild::ChannelRows: dialog_.UpdateChannelRows(); break;
          case Rebuild::SensorType: dialog_.SensorArea().SensorType_Click(); break;
          case Rebuild::MaxCycles: dialog_.UpdateMaxCycles(); break;
          case Rebuild::AcquisitionRows: dialog_.UpdateAcqRows(); break;
        }
      }
    } else {
      edit->setText(QString::fromStdString(DiscardedText(*field, s.SavedFieldText)));
    }
    SetFieldColour(*edit, false);
  }
  // Ended before the focus returns, so that the field's focus handling takes its new text as the one to
  // go back to.
  EndPending();
  if (edit != nullptr) edit->setFocus(Qt::OtherFocusReason);
}

void ParameterDialog::cmdDoit_Click(int16_t index) { entry_->Doit(index); }

}  // namespace ignova
