/*
 * Implements the host window interface on a Qt widget with a toolbar above a placeholder label.
 * Toolbar clicks and the close box go out to the link, and changes of size or window state end in
 * NotifyResize, while the overridden methods let the holder of the interface read and set
 * visibility, caption, state and geometry. InstallAcquilonWindow registers the window with the
 * link and the destructor withdraws it. Positions cross the interface relative to the main
 * window's inner area and are converted to and from screen coordinates here.
 */
#include "acquisition/ui/acquilon_window_widget.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>
#include <QVBoxLayout>

namespace ignova {

AcquilonWindow::AcquilonWindow(FrmAcquilon& link, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), link_(link), mainWindow_(mainWindow) {
  setObjectName("frmAcquilon");
  setWindowTitle("Acquilon");

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("Toolbar1");
  AddButton("AQ_MODE", "ShowMode");
  AddButton("AQ_FULLSCREEN", "FullScreen");
  AddButton("AQ_SETUP", "Setup");
  AddButton("AQ_Measure", "Measure");
  AddButton("AQ_START", "Start");
  AddButton("AQ_STOP", "Stop");
  AddButton("AQ_NEWSETUP", "NewSetup");
  AddButton("AQ_LOADSETUP", "LoadSetup");
  AddButton("AQ_SAVESETUP", "SaveSetup");

  embedded_ = new QLabel("Acquilon", this);
  embedded_->setObjectName("AcquilonEmbedded");
  embedded_->setAlignment(Qt::AlignCenter);
  embedded_->setFrameShape(QFrame::StyledPanel);
  embedded_->setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolbar_);
  layout->addWidget(embedded_, 1);
  resize(533, 303);
}

AcquilonWindow::~AcquilonWindow() {
  // Withdraws only itself: if another window has been registered since, that one stays in place.
  if (&link_.Window() == static_cast<AcquilonHostWindow*>(this)) link_.SetWindow(nullptr);
}

void AcquilonWindow::AddButton(const char* key, const char* toolTip) {
  QAction* action = toolbar_->addAction(QString::fromLatin1(toolTip));
  action->setObjectName(QString::fromLatin1(key));
  action->setToolTip(QString::fromLatin1(toolTip));
  // The key is copied into a string that the handler keeps, so a later click does not depend on
  // the caller's pointer.
  const std::string k = key;
  connect(action, &QAction::triggered, this, [this, k] { link_.OnToolbarButton(k); });
}

QWidget* AcquilonWindow::Anchor() const {
  // Falls back to the main window itself if it is no QMainWindow or has no central widget. The
  // result can be null, which the geometry methods check.
  if (auto* main = qobject_cast<QMainWindow*>(mainWindow_); main != nullptr && main->centralWidget() != nullptr)
    return main->centralWidget();
  return mainWindow_;
}

acquilon::WindowHandle AcquilonWindow::Handle() {
  // The handle is the address of the QWidget part and no native window id. The class has two
  // bases, so the cast fixes which address is handed out.
  return reinterpret_cast<acquilon::WindowHandle>(static_cast<QWidget*>(this));
}

void AcquilonWindow::SetVisible(bool visible) { setVisible(visible); }
bool AcquilonWindow::Visible() const { return isVisible(); }
void AcquilonWindow::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }
std::string AcquilonWindow::Caption() const { return windowTitle().toStdString(); }

int AcquilonWindow::State() const {
  if (isMinimized()) return kWindowMinimized;
  if (isMaximized()) return kWindowMaximized;
  return kWindowNormal;
}

void AcquilonWindow::SetState(int state) {
  // Clears just these two bits, so other states such as full screen survive. For kWindowNormal
  // nothing is added afterwards, and the clearing alone restores the window.
  Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == kWindowMinimized) states |= Qt::WindowMinimized;
  if (state == kWindowMaximized) states |= Qt::WindowMaximized;
  setWindowState(states);
}

PixelRect AcquilonWindow::Geometry() const {
  // A top-level window's pos() is in screen coordinates. With the anchor's corner at (100, 80) and
  // the window at (150, 100), the result is (50, 20).
  QPoint position = pos();
  if (QWidget* anchor = Anchor()) position = anchor->mapFromGlobal(position);
  return {position.x(), position.y(), width(), height()};
}

void AcquilonWindow::SetGeometry(const PixelRect& rect) {
  QPoint position(rect.left, rect.top);
  if (QWidget* anchor = Anchor()) position = anchor->mapToGlobal(position);
  move(position);
  resize(std::max(1, rect.width), std::max(1, rect.height));
}

// Qt keeps the size of a minimized window, so 0 has to be reported explicitly.
int AcquilonWindow::InnerWidth() const { return isMinimized() ? 0 : width(); }
int AcquilonWindow::InnerHeight() const { return isMinimized() ? 0 : height(); }
// Asks for isHidden because isVisible would also be false while the window around the toolbar is
// not shown.
bool AcquilonWindow::ToolbarVisible() const { return !toolbar_->isHidden(); }
int AcquilonWindow::ToolbarHeight() const { return toolbar_->sizeHint().height(); }

void AcquilonWindow::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    event->accept();
    return;
  }
  // The event arrives accepted, so without ignore() Qt goes on and closes the window. A true
  // answer from the link keeps it open.
  if (link_.OnCloseBox()) event->ignore();
}

void AcquilonWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  NotifyResize();
}

void AcquilonWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Minimizing changes what InnerWidth and InnerHeight report even if no resize event comes with
  // it.
  if (event->type() == QEvent::WindowStateChange) NotifyResize();
}

AcquilonWindow* InstallAcquilonWindow(QWidget* mainWindow) {
  // The main window is the Qt parent and deletes this window along with itself, so the returned
  // pointer is not the caller's to delete.
  auto* window = new AcquilonWindow(frmAcquilon(), mainWindow);
  frmAcquilon().SetWindow(window);
  return window;
}

}  // namespace ignova
