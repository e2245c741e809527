// The main window `mdi`: the MDI frame that holds the display windows, with the menu tree, the toolbar
// "Toolbar1" and the status bar "statusbar1". Its controls carry the system's names (menu entries their
// control names, toolbar buttons their keys), and it is the installed MainControls while it lives.
#pragma once

#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/main_layout.h"
#include "shell/ui/tooltip.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace ignova {

class MainWindow : public QMainWindow, public MainControls {
  Q_OBJECT
 public:
  // Builds and loads the window (captions translated, tooltips set) without showing it.
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  QMdiArea* MdiArea() const { return mdiArea_; }
  cTooltip& StatusTooltip() { return statusTooltip_; }
  // nullptr when there is no such control.
  QAction* MenuAction(std::string_view name, int index = 0) const;
  QAction* ToolbarAction(std::string_view key) const;
  QAction* ButtonMenuAction(std::string_view buttonKey, std::string_view itemKey) const;
  QLabel* Panel(int panel) const;
  // The tooltip text of panel 1..7 and the panel under an x position of the status bar.
  int PanelAt(int x) const;

  void Arrange(ArrangeKind kind);
  // Brings the entries that are not offered during an operation on the cycle buffer into line with
  // whether one runs (shell/buffer_operation.h); called when one begins and when the last one ends.
  void ShowHeldEntries();

  // MainControls
  bool MenuEnabled(std::string_view name, int index = 0) const override;
  void SetMenuEnabled(std::string_view name, bool enabled, int index = 0) override;
  bool MenuChecked(std::string_view name, int index = 0) const override;
  void SetMenuChecked(std::string_view name, bool checked, int index = 0) override;
  bool MenuVisible(std::string_view name, int index = 0) const override;
  void SetMenuVisible(std::string_view name, bool visible, int index = 0) override;
  std::string MenuCaption(std::string_view name, int index = 0) const override;
  void SetMenuCaption(std::string_view name, const std::string& caption, int index = 0) override;
  std::string MenuTag(std::string_view name, int index = 0) const override;
  void SetMenuTag(std::string_view name, const std::string& tag, int index = 0) override;
  bool ButtonEnabled(std::string_view key) const override;
  void SetButtonEnabled(std::string_view key, bool enabled) override;
  bool ButtonVisible(std::string_view key) const override;
  void SetButtonVisible(std::string_view key, bool visible) override;
  bool ButtonPressed(std::string_view key) const override;
  void SetButtonPressed(std::string_view key, bool pressed) override;
  int ButtonPicture(std::string_view key) const override;
  void SetButtonPicture(std::string_view key, int picture) override;
  std::string ButtonToolTip(std::string_view key) const override;
  void SetButtonToolTip(std::string_view key, const std::string& tip) override;
  bool ButtonMenuEnabled(std::string_view buttonKey, std::string_view itemKey) const override;
  void SetButtonMenuEnabled(std::string_view buttonKey, std::string_view itemKey, bool enabled) override;
  bool ToolbarEnabled() const override;
  void SetToolbarEnabled(bool enabled) override;
  std::string PanelText(int panel) const override;
  void SetPanelText(int panel, const std::string& text) override;
  bool PanelVisible(int panel) const override;
  void SetPanelVisible(int panel, bool visible) override;
  int PanelBevel(int panel) const override;
  void SetPanelBevel(int panel, int bevel) override;
  std::string PanelToolTip(int panel) const override;
  void SetPanelToolTip(int panel, const std::string& tip) override;
  std::string Title() const override;
  void SetTitle(const std::string& title) override;
  void ShowMainWindow() override;
  void UnloadMainWindow() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::map<int, std::string> panelTips_;  // tooltips that replace the load-time ones
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  void SetLoadTooltips();
  void FillWindowList();
  void Cascade();
  void OnStatusMouseMove(int x);
  // Runs a command under the central error handler: a failure of an operation it calls is shown with
  // Abort, Retry and Ignore instead of ending the program.
  void RunCommand(const std::string& source, const std::function<void()>& command);

  QAction& MenuOrThrow(std::string_view name, int index) const;
  QAction& ButtonOrThrow(std::string_view key) const;
  QLabel& PanelOrThrow(int panel) const;

  QMdiArea* mdiArea_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  std::vector<QAction*> windowListActions_;
  std::map<std::string, QAction*, std::less<>> menuActions_;    // "name#index"
  std::map<std::string, QAction*, std::less<>> buttonActions_;  // key
  std::map<std::string, QAction*, std::less<>> buttonMenuActions_;  // "key/item"
  std::array<QLabel*, kStatusPanelCount> panels_{};
  cTooltip statusTooltip_;
  bool unloading_ = false;
};

}  // namespace ignova
