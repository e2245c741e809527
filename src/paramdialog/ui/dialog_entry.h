// How the parameter dialog's text boxes behave while the user types: the key filter of the numeric boxes,
// the selection of the whole text on focus, and the pending edit of the six fields whose value shapes the
// dialog (yellow, the tick and cross beside it, OK greyed until it is applied or discarded).
//
// It watches the boxes by their names through an application-wide event filter, so a box that a page
// creates after the window was built is covered as well. It belongs to one dialog and must go before the
// dialog's widgets do.
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>

class QEvent;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace ignova {

class ParameterDialog;

class DialogEntry : public QObject {
  Q_OBJECT
 public:
  explicit DialogEntry(ParameterDialog& dialog);
  ~DialogEntry() override;

  // cmdDoit_Click: applies (index >= 1) or discards the edit of the field named in PendingField.
  void Doit(int16_t index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildConfirmFrame();
  void Watch(QLineEdit& edit);
  bool OnKeyPress(QLineEdit& edit, const QKeyEvent& key);
  void OnKeyRelease(QLineEdit& edit, const QKeyEvent& key);
  void OnTextEdited();
  void OnFocusChanged(QWidget* old, QWidget* now);
  void FocusArrivedAt(QWidget& now);
  void GotFocus(QLineEdit& edit);
  void TakeFocusForDrop(QLineEdit& edit);
  void ConfirmFromKey(QLineEdit& edit, int16_t index);
  void StartPending(QLineEdit& edit);
  void DropEdit(QLineEdit& edit);
  void EndPending();
  void PlaceConfirmFrame(const QLineEdit& edit);
  bool Pending() const;
  bool InDialog(const QWidget* w) const;
  QLineEdit* StructuralEdit(QWidget* w) const;

  ParameterDialog& dialog_;
  QFrame* frame_ = nullptr;
  // The field whose edit is pending (the one the tick and cross stand beside).
  QPointer<QLineEdit> pending_;
  // The dialog's widget that had the focus last; the focus coming back to it from outside the dialog is
  // no new arrival.
  QPointer<QWidget> lastFocus_;
  // The key being pressed in a structural field is an edit key: the text change it makes is handled at
  // its key-up, not as a change without an edit key.
  bool editKeyDown_ = false;
};

}  // namespace ignova
