#include "display/ui/display_windows.h"

#include "display/cursor_info.h"
#include "display/cursor_selection.h"
#include "display/diagram_toolbar.h"
#include "display/display_hooks.h"
#include "display/graph_settings.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "display/ui/cursor_info_window.h"
#include "display/ui/graph_view.h"
#include "display/ui/table_content.h"
#include "shell/call_stack.h"
#include "display/window_geometry.h"
#include "shell/errors.h"
#include "shell/prompt.h"
#include "shell/texts.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QPainter>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ignova {

namespace {

std::unique_ptr<QtWindowHost>& OwnedHost() {
  static std::unique_ptr<QtWindowHost> host;
  return host;
}

void ForgetWindow(DisplayWindow* window) {
  if (QtWindowHost* host = DisplayWindowHost()) host->Forget(window);
}

// The frame every display window shares: caption, geometry in twips, state, visibility, unloading, and
// the close box, which asks the window kind what a close by the user means.
template <typename Logic>
class MdiWindow : public QMdiSubWindow, public Logic {
 public:
  explicit MdiWindow(const char* className) {
    setObjectName(QString::fromLatin1(className));
    setAttribute(Qt::WA_DeleteOnClose, false);
  }
  ~MdiWindow() override { ForgetWindow(this); }

  std::string Caption() const override { return windowTitle().toStdString(); }
  void SetCaption(const std::string& caption) override { setWindowTitle(QString::fromStdString(caption)); }
  TwipsRect Geometry() const override {
    const QRect g = geometry();
    return TwipsRect{PixelsToTwips(g.top()), PixelsToTwips(g.left()), PixelsToTwips(g.width()),
                     PixelsToTwips(g.height())};
  }
  void SetGeometry(const TwipsRect& r) override {
    setGeometry(TwipsToPixels(r.left), TwipsToPixels(r.top), TwipsToPixels(r.width), TwipsToPixels(r.height));
  }
  int WindowState() const override {
    const Qt::WindowStates s = windowState();
    if (s & Qt::WindowMinimized) return kStateMinimized;
    if (s & Qt::WindowMaximized) return kStateMaximized;
    return kStateNormal;
  }
  void SetWindowState(int state) override {
    if (isHidden()) {
      // Taken over when the window is shown.
      setWindowState(state == kStateMinimized   ? Qt::WindowMinimized
                     : state == kStateMaximized ? Qt::WindowMaximized
                                                : Qt::WindowNoState);
      return;
    }
    if (state == kStateMinimized) {
      showMinimized();
    } else if (state == kStateMaximized) {
      showMaximized();
    } else {
      showNormal();
    }
  }
  bool Visible() const override { return !isHidden(); }
  void SetVisible(bool visible) override {
    if (!visible) {
      hide();
      return;
    }
    const Qt::WindowStates s = windowState();
    show();
    if (s & Qt::WindowMaximized) showMaximized();
    if (s & Qt::WindowMinimized) showMinimized();
    if (shownBefore_) return;
    // A window shown for the first time opens on top and active, as a new child window of the main
    // window does (over a maximised window it is maximised too); otherwise a new window could open
    // behind the one the user was working in.
    shownBefore_ = true;
    if (QMdiArea* area = mdiArea(); area != nullptr && !(s & Qt::WindowMinimized)) area->setActiveSubWindow(this);
    raise();
    // The focus too: a dialog that built the window gives the focus back to the main window's focus
    // widget when it closes, which would make the window holding it the active one again.
    setFocus();
  }
  void Unload() override {
    if (unloading_) return;
    unloading_ = true;
    ForgetWindow(this);
    hide();
    // Out of the MDI area's window list at once; the object goes when no code of it runs any more.
    if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
    deleteLater();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The window goes only through Unload; a close box asks first.
    event->ignore();
    if (unloading_) return;
    GuardedStep(std::string(this->ClassName()) + " QueryUnload", [this] { UserClose(); });
  }
  virtual void UserClose() {
    if (MsgBox(GetText(501), MsgButtons::YesNo, MsgIcon::Question) != MsgYes) return;
    const std::optional<int32_t> index = this->TagIndex();
    if (index) {
      RemoveLayout(*index);
    } else {
      this->UnloadAndSave();
    }
  }

 private:
  bool unloading_ = false;
  bool shownBefore_ = false;
};

// The pictures of the grid and zoom-type buttons, drawn: lines as the button's state shows them.
QIcon ButtonPicture(int picture) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const bool grey = picture == kPictureGridNone;
  painter.setPen(QPen(grey ? QColor(160, 160, 160) : QColor(20, 20, 20), 1));
  const bool vertical = picture != kPictureZoomY;
  const bool horizontal = picture != kPictureZoomX;
  const int step = picture == kPictureGridFine ? 3 : 5;
  for (int p = 3; p <= 13; p += step) {
    if (vertical) painter.drawLine(p, 1, p, 14);
    if (horizontal) painter.drawLine(1, p, 14, p);
  }
  return QIcon(pixmap);
}

// Graph and toolbar of a diagram window, placed as the window's re-layout wants them.
class DiagramContent : public QWidget {
 public:
  explicit DiagramContent(QWidget* parent) : QWidget(parent), view_(this), toolbar_(new QToolBar(this)) {
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setOrientation(Qt::Vertical);
    toolbar_->setIconSize(QSize(16, 16));
    struct Button {
      const char* key;
      int textId;
      QStyle::StandardPixmap icon;
    };
    static constexpr Button kButtons[] = {
        {"KEY1", 40919, QStyle::SP_FileDialogDetailedView}, {"KEY2", 40920, QStyle::SP_FileDialogListView},
        {"KEY3", 60811, QStyle::SP_ArrowUp},                {"KEY4", 40921, QStyle::SP_ArrowDown},
        {"KEY5", 40922, QStyle::SP_BrowserReload},          {"KEY6", 40923, QStyle::SP_ArrowRight},
        {"KEY7", 0, QStyle::SP_DialogSaveButton}};
    for (const Button& b : kButtons) {
      QAction* action = toolbar_->addAction(style()->standardIcon(b.icon), QString());
      action->setObjectName(QString::fromLatin1(b.key));
      action->setToolTip(b.textId != 0 ? QString::fromStdString(GetText(b.textId))
                                       : QStringLiteral("Copy image to clipboard"));
      action->setCheckable(std::string_view(b.key) == "KEY3" || std::string_view(b.key) == "KEY6");
      buttons_.push_back({action, b.key});
    }
  }

  GraphView& View() { return view_; }
  QToolBar* Toolbar() const { return toolbar_; }

  void SyncToolbar(const DiagramWindow& window) {
    for (const auto& [action, key] : buttons_) {
      action->setEnabled(window.ButtonEnabled(key));
      if (action->isCheckable()) action->setChecked(window.ButtonPressed(key));
      int picture = 0;
      if (key == "KEY2") picture = window.GridButtonPicture();
      if (key == "KEY5") picture = window.ZoomTypePicture();
      if (picture != 0 && action->property("picture").toInt() != picture) {
        action->setProperty("picture", picture);
        action->setIcon(ButtonPicture(picture));
      }
    }
    view_.SetPointer(window.MousePointer());
  }

 protected:
  void resizeEvent(QResizeEvent*) override { Arrange(); }

 private:
  void Arrange() {
    const QSize bar = toolbar_->sizeHint();
    const DiagramContentLayout l =
        LayoutDiagramContent(PixelsToTwips(width()), PixelsToTwips(height()), PixelsToTwips(bar.width()));
    view_.Place(TwipsToPixels(l.graphLeft), TwipsToPixels(l.graphTop), TwipsToPixels(l.graphWidth),
                TwipsToPixels(l.graphHeight));
    toolbar_->setGeometry(TwipsToPixels(l.toolbarLeft), TwipsToPixels(l.toolbarTop), bar.width(), bar.height());
    toolbar_->raise();
  }

  GraphView view_;
  QToolBar* toolbar_;
  // The toolbar's actions with their keys, in toolbar order: the toolbar follows the window at every paint.
  std::vector<std::pair<QAction*, std::string>> buttons_;
};

class ScopeWindow final : public MdiWindow<DiagramWindow>, public Paintable {
 public:
  explicit ScopeWindow(PaintScheduler& painter) : MdiWindow(kDiagramClassName), painter_(&painter) {
    content_ = new DiagramContent(this);
    setWidget(content_);
    Model().SetChangeListener([this] {
      if (painter_ != nullptr) painter_->MarkDirty(this);
    });
    for (QAction* action : content_->Toolbar()->actions()) {
      const std::string key = action->objectName().toStdString();
      const auto click = [this, key] {
        GuardedStep("frmScopeCommon Toolbar1_ButtonClick", [&] { ClickDiagramButton(*this, key); });
        ToolbarChanged();
      };
      if (!action->isCheckable()) {
        QObject::connect(action, &QAction::triggered, this, click);
        continue;
      }
      // The zoom and cursor buttons act on every change of their state (a screen reader's press toggles
      // without a click); the toolbar showing the window's own state changes nothing.
      QObject::connect(action, &QAction::toggled, this, [this, key, click](bool checked) {
        if (checked != ButtonPressed(key)) click();
      });
    }
    GraphEvents events;
    events.mouseReleased = [this] { GuardedStep("frmScopeCommon CWGraph1_MouseUp", [&] { ZoomCheck(*this); }); };
    events.cursorMoved = [this](int cursor) {
      GuardedStep("frmScopeCommon CWGraph1_CursorChange", [&] { DiagramCursorMoved(*this, cursor); });
    };
    events.clicked = [this] { GuardedStep("frmScopeCommon CWGraph1_Click", [&] { DiagramGraphClicked(*this); }); };
    content_->View().Attach(&Model(), std::move(events));
    content_->SyncToolbar(*this);
  }
  ~ScopeWindow() override {
    Model().SetChangeListener({});
    if (painter_ != nullptr) painter_->Remove(this);
  }

  bool Paint() override {
    content_->SyncToolbar(*this);
    return content_->View().Render(Model());
  }
  void StartMeasure() override {
    DiagramWindow::StartMeasure();
    content_->SyncToolbar(*this);
  }
  void StopMeasure() override {
    DiagramWindow::StopMeasure();
    content_->SyncToolbar(*this);
  }
  void CopyImage() override {
    content_->View().Render(Model());
    content_->View().CopyToClipboard();
  }

 protected:
  void ToolbarChanged() override {
    if (content_ == nullptr) return;
    content_->SyncToolbar(*this);
    content_->View().ApplyTrackMode(Model());
  }

 private:
  QPointer<PaintScheduler> painter_;
  DiagramContent* content_ = nullptr;
};

// The result-table window: its inner area is the table's own (table_content.h).
class TableFrame final : public MdiWindow<TableWindow> {
 public:
  TableFrame() : MdiWindow(kTableClassName) {
    content_ = new TableContent(*this, this);
    setWidget(content_);
  }

 protected:
  std::pair<double, double> InnerSizeTwips() const override { return content_->InnerSizeTwips(); }
  double ScrollBarExtentTwips() const override { return content_->ScrollBarExtentTwips(); }
  double HeadingWidthTwips(const std::string& text) const override { return content_->HeadingWidthTwips(text); }
  void CopyPicture() override { content_->CopyPicture(); }
  void ControlsChanged() override { content_->Sync(); }
  void CellChanged(int column, int row) override { content_->SyncCell(column, row); }

 private:
  TableContent* content_ = nullptr;
};

// The bar chart's inner area: the graph always fills it.
class BarChartContent : public QWidget {
 public:
  explicit BarChartContent(QWidget* parent) : QWidget(parent), view_(this) {}
  GraphView& View() { return view_; }

 protected:
  void resizeEvent(QResizeEvent*) override { view_.Place(0, 0, width(), height()); }

 private:
  GraphView view_;
};

class BarChartFrame final : public MdiWindow<BarChartWindow>, public Paintable {
 public:
  explicit BarChartFrame(PaintScheduler& painter) : MdiWindow(kBarChartClassName), painter_(&painter) {
    content_ = new BarChartContent(this);
    setWidget(content_);
    Graph()->SetChangeListener([this] {
      if (painter_ != nullptr) painter_->MarkDirty(this);
    });
    GraphEvents events;
    events.cursorMoved = [this](int cursor) {
      GuardedStep("frmBarCommon CWGraph1_CursorChange", [&] { BarChartCursorMoved(*this, cursor); });
    };
    events.doubleClicked = [this] { GuardedStep("frmBarCommon CWGraph1_DblClick", [&] { OpenSettings(); }); };
    content_->View().Attach(Graph(), std::move(events));
  }
  ~BarChartFrame() override {
    Graph()->SetChangeListener({});
    if (painter_ != nullptr) painter_->Remove(this);
  }

  bool Paint() override { return content_->View().Render(*Graph()); }

 protected:
  // The bar chart stores its geometry and goes; its record stays.
  void UserClose() override { UnloadAndSave(); }

 private:
  // An existing bar chart opens its settings as a table does: that mode leaves the record's window type
  // alone. The bar-chart mode, which makes the record a bar chart, is for a bar chart just added.
  void OpenSettings() {
    const int16_t index = JobLayoutIndex(Tag()).value_or(0);
    DisplayHook().graphSettings(index, kSettingsTable, false, "c:\\dummy.asc");
  }

  QPointer<PaintScheduler> painter_;
  BarChartContent* content_ = nullptr;
};

}  // namespace

PaintScheduler::PaintScheduler() {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &PaintScheduler::OnTimer);
  sinceLastPaint_.start();
}

void PaintScheduler::MarkDirty(Paintable* window) {
  if (std::find(dirty_.begin(), dirty_.end(), window) == dirty_.end()) dirty_.push_back(window);
  if (timer_.isActive()) return;
  const qint64 wait = std::max<qint64>(0, kPaintIntervalMs - sinceLastPaint_.elapsed());
  timer_.start(static_cast<int>(wait));
}

void PaintScheduler::Remove(Paintable* window) { std::erase(dirty_, window); }

void PaintScheduler::OnTimer() {
  // Not while a refresh lets messages run: the refresh finishes first, then the windows paint once.
  if (DisplayRefreshActive()) {
    timer_.start(5);
    return;
  }
  Flush();
}

void PaintScheduler::Flush() {
  timer_.stop();
  sinceLastPaint_.restart();
  std::vector<Paintable*> batch;
  batch.swap(dirty_);
  for (Paintable* window : batch) {
    if (window->Paint()) ++paints_;
  }
}

QtWindowHost::QtWindowHost(QMdiArea* area) : area_(area) {}

QtWindowHost::~QtWindowHost() {
  const std::vector<DisplayWindow*> windows = loaded_;
  loaded_.clear();
  for (DisplayWindow* window : windows) delete dynamic_cast<QMdiSubWindow*>(window);
}

DisplayWindow* QtWindowHost::Create(WindowKind kind) {
  QMdiSubWindow* frame = nullptr;
  DisplayWindow* window = nullptr;
  switch (kind) {
    case WindowKind::Diagram: {
      auto* w = new ScopeWindow(painter_);
      frame = w;
      window = w;
      break;
    }
    case WindowKind::Table: {
      auto* w = new TableFrame;
      frame = w;
      window = w;
      break;
    }
    case WindowKind::BarChart: {
      auto* w = new BarChartFrame(painter_);
      frame = w;
      window = w;
      break;
    }
  }
  if (area_ != nullptr) area_->addSubWindow(frame);
  frame->hide();
  loaded_.push_back(window);
  return window;
}

double QtWindowHost::ClientWidthTwips() const {
  if (area_ == nullptr || !area_->isVisible()) return 0;
  return PixelsToTwips(area_->viewport()->width());
}

double QtWindowHost::ClientHeightTwips() const {
  if (area_ == nullptr || !area_->isVisible()) return 0;
  return PixelsToTwips(area_->viewport()->height());
}

std::string QtWindowHost::ActiveChildTag() const {
  if (area_ == nullptr) return {};
  auto* window = dynamic_cast<DisplayWindow*>(area_->currentSubWindow());
  return window != nullptr ? window->Tag() : std::string();
}

void QtWindowHost::Forget(DisplayWindow* window) { std::erase(loaded_, window); }

QtWindowHost* DisplayWindowHost() { return OwnedHost().get(); }

void InstallDisplayWindows(QMdiArea* area) {
  ReleaseDisplayWindows();
  OwnedHost() = std::make_unique<QtWindowHost>(area);
  InstallWindowHost(OwnedHost().get());
  QPointer<QMdiArea> owner(area);
  InstallCursorInfoFactory([owner]() -> CursorInfoWindow* {
    return new CursorInfoFrame(owner.data());
  });
}

void ReleaseDisplayWindows() {
  if (!OwnedHost()) return;
  UnloadCursorInfo();
  InstallCursorInfoFactory({});
  InstallWindowHost(nullptr);
  std::unique_ptr<QtWindowHost> host = std::move(OwnedHost());
  host.reset();
}

void FlushDisplayPaint() {
  if (QtWindowHost* host = DisplayWindowHost()) host->Painter().Flush();
}

int64_t DisplayPaintCount() {
  QtWindowHost* host = DisplayWindowHost();
  return host != nullptr ? host->Painter().PaintCount() : 0;
}

}  // namespace ignova
