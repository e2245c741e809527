// The cursor read-out frmCursorInfo on screen: a tool window above the main window whose labels follow
// the read-out's label list; key releases go to the read-out's key handling, its close box unloads it.
// Its position is that of its outer frame, so a stored place keeps the title bar where it was; before
// the store holds one it stands in the top right corner of the main window's work area.
#pragma once

#include "display/cursor_info.h"

#include <QWidget>

class QLabel;

namespace ignova {

class CursorInfoFrame final : public QWidget, public CursorInfoWindow {
 public:
  // `workArea` is the main window's MDI area (or any widget of the main window); the main window owns
  // the read-out.
  explicit CursorInfoFrame(QWidget* workArea);
  ~CursorInfoFrame() override;

  bool Visible() const override { return isVisible(); }
  void Show() override;
  void Hide() override { hide(); }
  TwipsRect Geometry() const override;
  void SetGeometry(const TwipsRect& rect) override;
  void SetCaption(const std::string& caption) override;
  void SetTopMost() override;
  void BringToFront() override;
  void Dispose() override;

 protected:
  void LabelChanged(const CursorLabel& label) override;
  void LabelRemoved(const CursorLabel& label) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* Control(const std::string& name) const;
  void TakeFirstPlace(const QWidget* workArea);

  bool disposed_ = false;
  // Shift keys held down, as seen by this window's own key events (shift state bits).
  int16_t held_ = 0;
};

// The key code and shift state the read-out's key handling knows for a key event (0 for other keys).
int16_t ReadoutKeyCode(int qtKey);
int16_t ReadoutShiftState(Qt::KeyboardModifiers modifiers);
// The shift-state bit a modifier key stands for (0 for other keys).
int16_t ShiftBitOfKey(int qtKey);

}  // namespace ignova
