/*
 * Builds the main window from the menu, toolbar and button menu tables and gives the rest of the
 * shell access to its parts by name, key or panel number. Qt signals and status bar clicks run
 * through RunCommand, which calls the command inside GuardedStep. The Build methods fill the
 * action maps and the panel array; lookups, property access and the greying of held entries all
 * work on these, so building has to come first in the constructor. A close request asks
 * RequestMainWindowClose, unless UnloadMainWindow has announced it beforehand.
 */
#include "shell/ui/main_window.h"

#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/main_layout.h"
#include "shell/menu_state.h"
#include "shell/ui/localize_form.h"
#include "shell/ui/toolbar_icons.h"

#include <QScreen>
#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace ignova {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Entries may share a name and differ only by index, so both form the key: name "Fenster" with
// index 0 gives "Fenster#0".
std::string MenuKey(std::string_view name, int index) { return std::string(name) + "#" + std::to_string(index); }

// Enabled and Visible are separate properties of a control here, while Qt reports a hidden action as
// disabled. The enabled state the program set is therefore kept beside the action, and Qt's own state
// follows it whenever the action is shown.
constexpr char kEnabledFlag[] = "enabledFlag";

// An entry that starts, stops, recalculates, loads or saves is not offered while an operation on the
// cycle buffer runs; its enabled state stays the program's and comes back when the operation ends.
constexpr char kHeldFlag[] = "heldByBufferOperation";

// Until the program has set a flag, Qt's own state is the answer.
bool EnabledFlag(const QAction& a) {
  const QVariant flag = a.property(kEnabledFlag);
  return flag.isValid() ? flag.toBool() : a.isEnabled();
}

// An entry with flag true and the held mark is greyed while an operation runs; the flag stays
// true, so the next call after the operation enables it again. An entry with flag false stays grey
// either way.
void ShowEnabled(QAction& a) {
  const bool held = a.property(kHeldFlag).toBool() && BufferOperationRunning();
  a.setEnabled(EnabledFlag(a) && !held);
}

// The flag is stored before it is shown, because ShowEnabled reads it back. Enabling a held entry
// during an operation therefore takes visible effect only when the operation ends.
void SetEnabledFlag(QAction& a, bool enabled) {
  a.setProperty(kEnabledFlag, enabled);
  ShowEnabled(a);
}

// The window that greys its entries while an operation runs; the last one made.
MainWindow*& ObservingWindow() {
  static MainWindow* window = nullptr;
  return window;
}

// Being noreturn, it lets callers use the pointer after their null check without a further branch.
[[noreturn]] void NotFound(std::string_view what) {
  throw Error(kElementNotFound, "Element not found: " + std::string(what));
}

// Twips of the placeholder buttons to pixels at the usual 15 twips per pixel, at least 3.
int PlaceholderPixels(int twips) { return std::max(3, twips / 15); }

// Pixels, counted from 0 while panels are numbered from 1: panel 1 takes the first entry, 150, and
// panel 7 the last, 200.
constexpr int kPanelMinimumWidths[kStatusPanelCount] = {150, 150, 120, 110, 70, 90, 200};

// The smallest size at which a display window still shows its graph or table.
constexpr QSize kUsableChildSize(200, 100);

// The height of a child window's title bar as it is drawn (the frame's top included).
int TitleBarHeight(const QMdiSubWindow& w) {
  // The top of the contents is the height really taken up; when it is 0, the style's nominal title
  // bar height stands in.
  const int drawn = w.contentsRect().top();
  if (drawn > 0) return drawn;
  QStyleOptionTitleBar option;
  option.initFrom(&w);
  return w.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &w);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("mdi");
  setWindowTitle(kMainDesignCaption);
  resize(1024, 720);
  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName("mdiArea");
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);
  BuildMenus();
  BuildToolbar();
  BuildStatusBar();

  // Window load: captions, toolbar and panel tooltips, the status bar's own tooltip window.
  LocalizeForm(this, "|");
  // LocalizeForm handles captions only, so the tooltips of the buttons are set in a step of their
  // own.
  SetLoadTooltips();
  statusTooltip_.Create(this);
  statusTooltip_.SetMaxTipWidth(240);
  statusTooltip_.SetDelayTime(cTooltip::AutoPop, 20000);
  statusTooltip_.AddTool(statusBar(), "");
  statusTooltip_.SetToolText(statusBar(), "");

  ObservingWindow() = this;
  // The observer's argument is not needed, since ShowEnabled asks for the running state itself.
  // The call that follows covers an operation already running when the window is made.
  SetBufferOperationObserver([this](bool) { ShowHeldEntries(); });
  ShowHeldEntries();
}

MainWindow::~MainWindow() {
  // A window made later has put its own observer in place, and that one must stay. Only the window
  // still registered removes the observer, whose captured pointer would otherwise outlive it.
  if (ObservingWindow() == this) {
    ObservingWindow() = nullptr;
    SetBufferOperationObserver({});
  }
  // If the shell still uses this window as its controls, they are taken back before the object is
  // gone. After ReleaseMainWindow this has already happened and the condition is false.
  if (&Controls() == static_cast<MainControls*>(this)) InstallMainControls(nullptr);
}

void MainWindow::ShowHeldEntries() {
  for (auto& [name, action] : menuActions_) {
    if (action->property(kHeldFlag).toBool()) ShowEnabled(*action);
  }
  for (auto& [key, action] : buttonActions_) {
    if (action->property(kHeldFlag).toBool()) ShowEnabled(*action);
  }
}

// Works through the table in order, so a menu's row must stand before the rows that name it as
// parent; otherwise menus.at throws. An empty parent puts a menu on the menu bar. Separators and
// entries need a parent.
void MainWindow::BuildMenus() {
  std::map<std::string, QMenu*> menus;
  menuBar()->setObjectName("menuBar");
  for (const MenuDef& def : MainMenuTable()) {
    QMenu* parentMenu = def.parent.empty() ? nullptr : menus.at(def.parent);
    QAction* action = nullptr;
    switch (def.kind) {
      case MenuKind::Menu: {
        QMenu* menu = parentMenu != nullptr ? parentMenu->addMenu(Q(def.caption)) : menuBar()->addMenu(Q(def.caption));
        menu->setObjectName(Q(def.name));
        menus[def.name] = menu;
        action = menu->menuAction();
        break;
      }
      case MenuKind::Separator:
        action = parentMenu->addSeparator();
        break;
      case MenuKind::Entry: {
        action = parentMenu->addAction(Q(def.caption));
        if (!def.shortcut.empty()) action->setShortcut(QKeySequence(Q(def.shortcut)));
        // The handler outlives this loop, so it captures copies and not the table row.
        const std::string name = def.name;
        const int index = def.index;
        connect(action, &QAction::triggered, this, [this, name, index] {
          RunCommand("mdi " + name + "_Click", [name, index] { RunMenuCommand(name, index); });
        });
        break;
      }
    }
    action->setVisible(def.visible);
    // The held mark has to be set before SetEnabledFlag, which already takes it into account when
    // it shows the state.
    if (def.kind == MenuKind::Entry) action->setProperty(kHeldFlag, HeldDuringBufferOperation(def.name));
    SetEnabledFlag(*action, def.enabled);
    // Rows without a name get no key and cannot be reached through MenuAction.
    if (!def.name.empty()) {
      action->setObjectName(Q(def.name));
      action->setProperty("index", def.index);
      menuActions_[MenuKey(def.name, def.index)] = action;
    }
  }
  // The table must contain this menu, or at throws. Its list of windows is made afresh each time
  // it is about to open, so no one has to keep it up to date.
  windowMenu_ = menus.at("Fenster");
  connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::FillWindowList);
}

void MainWindow::BuildToolbar() {
  toolbar_ = addToolBar("Toolbar1");
  toolbar_->setObjectName("Toolbar1");
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  // The toolbar is part of the program's state (other parts read its buttons); the user cannot hide it.
  toolbar_->toggleViewAction()->setVisible(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  toolbar_->setIconSize(QSize(24, 24));
  for (const ButtonDef& def : MainToolbarTable()) {
    if (def.style == ButtonStyle::Placeholder) {
      auto* gap = new QWidget(toolbar_);
      gap->setObjectName("Placeholder");
      // 90 twips make 6 pixels; 30 twips would make 2 and are raised to 3. A gap has no action and
      // does not appear in buttonActions_.
      gap->setFixedWidth(PlaceholderPixels(def.widthTwips));
      toolbar_->addWidget(gap);
      continue;
    }
    auto* action = new QAction(Q(def.key), this);
    action->setObjectName(Q(def.key));
    action->setProperty("picture", def.picture);
    action->setIcon(ToolbarIcon(def.picture));
    action->setCheckable(def.style == ButtonStyle::Check);
    action->setToolTip(Q(def.tooltip));
    const std::string key = def.key;
    const auto click = [this, key] { RunCommand("mdi Toolbar1_ButtonClick", [key] { RunToolbarCommand(key); }); };
    // A check button acts on every change of its state, not only on a mouse click: a screen reader's
    // press toggles it without a click. The program's own changes (SetButtonPressed) are silent.
    if (action->isCheckable()) {
      connect(action, &QAction::toggled, this, click);
    } else {
      connect(action, &QAction::triggered, this, click);
    }
    if (def.style == ButtonStyle::DropDown) {
      auto* menu = new QMenu(this);
      menu->setObjectName(Q(def.key + "_Menu"));
      for (const ButtonMenuDef& item : MainButtonMenuTable()) {
        if (item.buttonKey != def.key) continue;
        QAction* entry = menu->addAction(Q(item.caption));
        entry->setObjectName(Q(item.key));
        const std::string itemKey = item.key;
        connect(entry, &QAction::triggered, this, [this, key, itemKey] {
          RunCommand("mdi Toolbar1_ButtonMenuClick", [key, itemKey] { RunButtonMenuCommand(key, itemKey); });
        });
        // Button key and item key joined by a slash, the same form ButtonMenuAction looks up;
        // items of different buttons may thus share a key.
        buttonMenuActions_[def.key + "/" + item.key] = entry;
      }
      action->setMenu(menu);
    }
    toolbar_->addAction(action);
    // The tool button exists only once the action has been added to the toolbar. In this mode the
    // arrow opens the menu, while the button's main part still runs its own command.
    if (def.style == ButtonStyle::DropDown) {
      if (auto* button = qobject_cast<QToolButton*>(toolbar_->widgetForAction(action)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    action->setProperty(kHeldFlag, HeldDuringBufferOperation(def.key));
    SetEnabledFlag(*action, def.enabled);
    action->setVisible(def.visible);
    buttonActions_[def.key] = action;
  }
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("statusbar1");
  // Without tracking, Qt reports moves only while a mouse button is held down. The panels cover
  // the bar and receive the mouse themselves, so each needs tracking and the event filter as well.
  bar->setMouseTracking(true);
  bar->installEventFilter(this);
  for (int i = 0; i < kStatusPanelCount; ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setTextFormat(Qt::PlainText);
    panel->setMinimumWidth(kPanelMinimumWidths[i]);
    panel->setMouseTracking(true);
    panel->installEventFilter(this);
    // Only panel 2 has a stretch factor and takes up the spare width.
    bar->addWidget(panel, i == 1 ? 1 : 0);
    panels_[static_cast<size_t>(i)] = panel;
  }
}

void MainWindow::SetLoadTooltips() {
  for (const ButtonDef& def : MainToolbarTable()) {
    if (def.key.empty()) continue;
    // Buttons for which no load tooltip is given keep the one from the table.
    if (const auto tip = ButtonToolTipAtLoad(def.key)) buttonActions_.at(def.key)->setToolTip(Q(*tip));
  }
}

// A tip set by the program wins over the standard one; setting an empty tip brings the standard
// one back. A panel number out of range gives an empty text.
std::string MainWindow::PanelToolTip(int panel) const {
  if (panel < 1 || panel > kStatusPanelCount) return {};
  const auto it = panelTips_.find(panel);
  return it != panelTips_.end() && !it->second.empty() ? it->second : StatusPanelToolTip(panel);
}

void MainWindow::SetPanelToolTip(int panel, const std::string& tip) {
  // Called only for its check: a number out of range raises the error before anything is stored.
  PanelOrThrow(panel);
  panelTips_[panel] = tip;
}

// Searches from the right for the first shown panel that begins left of x. With left edges 0, 150
// and 300, x = 200 fails against 300 and passes against 150, giving panel 2; x = 150 is not beyond
// the edge and gives panel 1. Panel 1 is also the answer when nothing matches.
int MainWindow::PanelAt(int x) const {
  for (int panel = kStatusPanelCount; panel >= 2; --panel) {
    const QLabel* label = panels_[static_cast<size_t>(panel - 1)];
    if (!label->isHidden() && label->geometry().left() < x) return panel;
  }
  return 1;
}

void MainWindow::OnStatusMouseMove(int x) {
  statusTooltip_.SetToolText(statusBar(), PanelToolTip(PanelAt(x)));
}

// Watches the status bar and its panels without consuming anything: the event is passed on to the
// base class in every case.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const bool inStatusBar = widget != nullptr && (widget == statusBar() || widget->parentWidget() == statusBar());
  if (inStatusBar && event->type() == QEvent::MouseMove) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A panel reports positions relative to itself, whereas PanelAt compares with edges in the
    // bar's coordinates, so they are converted first.
    const QPoint inBar = widget == statusBar() ? mouse->position().toPoint()
                                               : widget->mapToParent(mouse->position().toPoint());
    OnStatusMouseMove(inBar.x());
  } else if (inStatusBar && event->type() == QEvent::MouseButtonPress && widget != statusBar()) {
    const auto it = std::find(panels_.begin(), panels_.end(), widget);
    if (it != panels_.end()) {
      // Array position to panel number: the first element is panel 1.
      const int panel = static_cast<int>(it - panels_.begin()) + 1;
      RunCommand("mdi statusbar1_PanelClick", [panel] { RunStatusPanelClick(panel); });
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::RunCommand(const std::string& source, const std::function<void()>& command) {
  GuardedStep(source, command);
}

void MainWindow::FillWindowList() {
  // The old separator is in this list too and goes with the entries. The actions are destroyed
  // later, from the event loop, not in the middle of the menu's opening.
  for (QAction* a : windowListActions_) {
    windowMenu_->removeAction(a);
    a->deleteLater();
  }
  windowListActions_.clear();
  const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
  if (windows.isEmpty()) return;
  windowListActions_.push_back(windowMenu_->addSeparator());
  int number = 1;
  for (QMdiSubWindow* window : windows) {
    QAction* entry = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(number++).arg(window->windowTitle()));
    entry->setCheckable(true);
    // The tick is set before the signals are connected, so marking the active window does not
    // activate it once more.
    entry->setChecked(window == mdiArea_->activeSubWindow());
    // Chosen (a click) or ticked (a screen reader's press, which toggles without a click), the entry
    // activates its window.
    connect(entry, &QAction::triggered, this, [this, window] { mdiArea_->setActiveSubWindow(window); });
    connect(entry, &QAction::toggled, this, [this, window](bool ticked) {
      if (ticked) mdiArea_->setActiveSubWindow(window);
    });
    windowListActions_.push_back(entry);
  }
}

// Qt's own cascade gives every window its size hint, a sliver for a display window whose content has no
// layout. Here each window keeps its size, at least a usable one, and they stand one title bar apart in
// their stacking order, so the window that was on top stays on top, last in the row.
void MainWindow::Cascade() {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : mdiArea_->subWindowList(QMdiArea::StackingOrder)) {
    if (!w->isHidden() && !w->isMinimized()) windows.push_back(w);
  }
  int offset = 0;
  for (QMdiSubWindow* w : windows) {
    // Restored first, so that the size read next is the normal one and not the maximised one.
    if (w->isMaximized()) w->showNormal();
    // expandedTo takes the larger value in each direction: a window of 120 by 300 with a smaller
    // size hint becomes 200 by 300.
    const QSize size = w->size().expandedTo(w->minimumSizeHint()).expandedTo(kUsableChildSize);
    w->setGeometry(QRect(QPoint(offset, offset), size));
    // The list runs from the bottom window to the top one, so raising each in turn leaves their
    // order as it was.
    w->raise();
    // With title bars of 30 pixels the windows stand at 0, 30 and 60, both across and down.
    offset += TitleBarHeight(*w);
  }
}

// Hidden windows are left out. Arranging icons moves only minimised windows, tiling only the
// others; a kind that is neither cascade, icons nor vertical tiling gives rows one below the
// other.
void MainWindow::Arrange(ArrangeKind kind) {
  if (kind == ArrangeKind::Cascade) {
    Cascade();
    return;
  }
  const QSize area = mdiArea_->viewport()->size();
  QList<QMdiSubWindow*> normal;
  QList<QMdiSubWindow*> minimised;
  for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
    if (w->isHidden()) continue;
    (w->isMinimized() ? minimised : normal).push_back(w);
  }
  if (kind == ArrangeKind::ArrangeIcons) {
    // Lined up from the left along the lower edge in a single row, which does not wrap when the
    // area is too narrow.
    int x = 0;
    for (QMdiSubWindow* w : minimised) {
      w->move(x, area.height() - w->height());
      x += w->width();
    }
    return;
  }
  // Also keeps the divisions below from dividing by zero.
  if (normal.isEmpty()) return;
  const int n = static_cast<int>(normal.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* w = normal[i];
    if (w->isMaximized()) w->showNormal();
    if (kind == ArrangeKind::TileVertical) {
      // Whole pixels: three windows in a width of 1000 get 333 each, and one column at the right
      // stays free.
      const int width = area.width() / n;
      w->setGeometry(i * width, 0, width, area.height());
    } else {
      const int height = area.height() / n;
      w->setGeometry(0, i * height, area.width(), height);
    }
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Set by UnloadMainWindow, where closing is already decided and nobody is asked again.
  if (unloading_) {
    event->accept();
    return;
  }
  // Stays false when the request throws, so an error keeps the window open.
  bool mayClose = false;
  try {
    mayClose = RequestMainWindowClose();
  } catch (const std::exception& e) {
    HandleError("mdi MDIForm_QueryUnload", e);
  }
  if (mayClose)
    event->accept();
  else
    event->ignore();
}

QAction* MainWindow::MenuAction(std::string_view name, int index) const {
  const auto it = menuActions_.find(MenuKey(name, index));
  return it != menuActions_.end() ? it->second : nullptr;
}

QAction* MainWindow::ToolbarAction(std::string_view key) const {
  const auto it = buttonActions_.find(key);
  return it != buttonActions_.end() ? it->second : nullptr;
}

QAction* MainWindow::ButtonMenuAction(std::string_view buttonKey, std::string_view itemKey) const {
  const auto it = buttonMenuActions_.find(std::string(buttonKey) + "/" + std::string(itemKey));
  return it != buttonMenuActions_.end() ? it->second : nullptr;
}

QLabel* MainWindow::Panel(int panel) const {
  if (panel < 1 || panel > kStatusPanelCount) return nullptr;
  return panels_[static_cast<size_t>(panel - 1)];
}

QAction& MainWindow::MenuOrThrow(std::string_view name, int index) const {
  QAction* a = MenuAction(name, index);
  if (a == nullptr) NotFound(name);
  return *a;
}

QAction& MainWindow::ButtonOrThrow(std::string_view key) const {
  QAction* a = ToolbarAction(key);
  if (a == nullptr) NotFound(key);
  return *a;
}

QLabel& MainWindow::PanelOrThrow(int panel) const {
  QLabel* p = Panel(panel);
  if (p == nullptr) NotFound("panel " + std::to_string(panel));
  return *p;
}

// Gives the state the program set, not the one on screen: a held entry still answers true during
// an operation.
bool MainWindow::MenuEnabled(std::string_view name, int index) const { return EnabledFlag(MenuOrThrow(name, index)); }
void MainWindow::SetMenuEnabled(std::string_view name, bool enabled, int index) {
  SetEnabledFlag(MenuOrThrow(name, index), enabled);
}
bool MainWindow::MenuVisible(std::string_view name, int index) const { return MenuOrThrow(name, index).isVisible(); }
bool MainWindow::MenuChecked(std::string_view name, int index) const { return MenuOrThrow(name, index).isChecked(); }
void MainWindow::SetMenuChecked(std::string_view name, bool checked, int index) {
  QAction& a = MenuOrThrow(name, index);
  // Qt lets only checkable actions be checked, so this comes first; the entry stays checkable
  // afterwards.
  a.setCheckable(true);
  a.setChecked(checked);
}
void MainWindow::SetMenuVisible(std::string_view name, bool visible, int index) {
  MenuOrThrow(name, index).setVisible(visible);
}
std::string MainWindow::MenuCaption(std::string_view name, int index) const {
  return MenuOrThrow(name, index).text().toStdString();
}
void MainWindow::SetMenuCaption(std::string_view name, const std::string& caption, int index) {
  MenuOrThrow(name, index).setText(Q(caption));
}
// The tag lives in the action's data; an entry that never got one gives an empty string.
std::string MainWindow::MenuTag(std::string_view name, int index) const {
  return MenuOrThrow(name, index).data().toString().toStdString();
}
void MainWindow::SetMenuTag(std::string_view name, const std::string& tag, int index) {
  MenuOrThrow(name, index).setData(Q(tag));
}

bool MainWindow::ButtonEnabled(std::string_view key) const { return EnabledFlag(ButtonOrThrow(key)); }
void MainWindow::SetButtonEnabled(std::string_view key, bool enabled) { SetEnabledFlag(ButtonOrThrow(key), enabled); }
bool MainWindow::ButtonVisible(std::string_view key) const { return ButtonOrThrow(key).isVisible(); }
void MainWindow::SetButtonVisible(std::string_view key, bool visible) { ButtonOrThrow(key).setVisible(visible); }
bool MainWindow::ButtonPressed(std::string_view key) const { return ButtonOrThrow(key).isChecked(); }
void MainWindow::SetButtonPressed(std::string_view key, bool pressed) {
  QAction& a = ButtonOrThrow(key);
  // Setting the value is not a click: no command runs.
  const QSignalBlocker quiet(&a);
  a.setChecked(pressed);
}
// The picture number is kept as a property beside the icon, since it cannot be read back from the
// icon. SetButtonPicture changes both together.
int MainWindow::ButtonPicture(std::string_view key) const { return ButtonOrThrow(key).property("picture").toInt(); }
void MainWindow::SetButtonPicture(std::string_view key, int picture) {
  QAction& a = ButtonOrThrow(key);
  a.setProperty("picture", picture);
  a.setIcon(ToolbarIcon(picture));
}
std::string MainWindow::ButtonToolTip(std::string_view key) const {
  return ButtonOrThrow(key).toolTip().toStdString();
}
void MainWindow::SetButtonToolTip(std::string_view key, const std::string& tip) {
  ButtonOrThrow(key).setToolTip(Q(tip));
}
bool MainWindow::ButtonMenuEnabled(std::string_view buttonKey, std::string_view itemKey) const {
  QAction* a = ButtonMenuAction(buttonKey, itemKey);
  if (a == nullptr) NotFound(itemKey);
  return EnabledFlag(*a);
}
void MainWindow::SetButtonMenuEnabled(std::string_view buttonKey, std::string_view itemKey, bool enabled) {
  QAction* a = ButtonMenuAction(buttonKey, itemKey);
  if (a == nullptr) NotFound(itemKey);
  SetEnabledFlag(*a, enabled);
}
// Switches the bar as a whole and leaves the buttons' own flags alone, so ButtonEnabled may answer
// true while the toolbar is disabled.
bool MainWindow::ToolbarEnabled() const { return toolbar_->isEnabled(); }
void MainWindow::SetToolbarEnabled(bool enabled) { toolbar_->setEnabled(enabled); }

std::string MainWindow::PanelText(int panel) const { return PanelOrThrow(panel).text().toStdString(); }
void MainWindow::SetPanelText(int panel, const std::string& text) { PanelOrThrow(panel).setText(Q(text)); }
// isHidden looks at the panel's own setting. isVisible would be false for every panel as long as
// the main window is not shown.
bool MainWindow::PanelVisible(int panel) const { return !PanelOrThrow(panel).isHidden(); }
// 2 stands for raised and 1 for anything else. SetPanelBevel likewise treats every value but 2 as
// sunken, so a bevel set to 0 reads back as 1.
int MainWindow::PanelBevel(int panel) const {
  return PanelOrThrow(panel).frameShadow() == QFrame::Raised ? 2 : 1;
}
void MainWindow::SetPanelBevel(int panel, int bevel) {
  QLabel& label = PanelOrThrow(panel);
  label.setFrameShape(QFrame::Panel);
  label.setFrameShadow(bevel == 2 ? QFrame::Raised : QFrame::Sunken);
}
void MainWindow::SetPanelVisible(int panel, bool visible) { PanelOrThrow(panel).setVisible(visible); }

std::string MainWindow::Title() const { return windowTitle().toStdString(); }
void MainWindow::SetTitle(const std::string& title) { setWindowTitle(Q(title)); }

void MainWindow::ShowMainWindow() {
  // A window shown again after unloading has to ask again before it closes.
  unloading_ = false;
  // Without a window manager "maximised" means nothing: take the screen's area first.
  if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
  showMaximized();
  raise();
  activateWindow();
}

void MainWindow::UnloadMainWindow() {
  // close() delivers the close event before it returns, so the mark must be set first.
  unloading_ = true;
  close();
}

}  // namespace ignova
