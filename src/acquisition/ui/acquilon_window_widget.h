// frmAcquilon as a window: the host of the acquisition software with its small toolbar "Toolbar1". The
// software's own window cannot be embedded on this platform; a plain child widget "AcquilonEmbedded"
// stands where it would be.
#pragma once

#include "acquisition/acquilon_link.h"
#include "acquisition/acquilon_window.h"

#include <QWidget>

class QLabel;
class QToolBar;

namespace ignova {

class AcquilonWindow : public QWidget, public AcquilonHostWindow {
  Q_OBJECT
 public:
  // `mainWindow` is the main window; positions are relative to its inner area (its central widget).
  AcquilonWindow(FrmAcquilon& link, QWidget* mainWindow);
  ~AcquilonWindow() override;

  acquilon::WindowHandle Handle() override;
  void SetVisible(bool visible) override;
  bool Visible() const override;
  void SetCaption(const std::string& caption) override;
  std::string Caption() const override;
  int State() const override;
  void SetState(int state) override;
  PixelRect Geometry() const override;
  void SetGeometry(const PixelRect& rect) override;
  int InnerWidth() const override;
  int InnerHeight() const override;
  bool ToolbarVisible() const override;
  int ToolbarHeight() const override;

  // At program close the window may really close.
  void SetUnloading(bool unloading) { unloading_ = unloading; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QWidget* Anchor() const;
  void AddButton(const char* key, const char* toolTip);

  FrmAcquilon& link_;
  QWidget* mainWindow_;
  QToolBar* toolbar_;
  QLabel* embedded_;
  bool unloading_ = false;
};

// Creates the window as a child window of the main window and hands it to the program's link. Call it
// before frmAcquilon_Init.
AcquilonWindow* InstallAcquilonWindow(QWidget* mainWindow);

}  // namespace ignova
