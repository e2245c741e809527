// The window that hosts the acquisition software (frmAcquilon) as the link drives it. The program's
// window lives in acquisition/ui; without it a headless window keeps the same state, so the link runs
// and is tested without a display.
#pragma once

#include "platform/acquilon/acquilon.h"

#include <functional>
#include <string>

namespace ignova {

inline constexpr int kTwipsPerPixel = 15;

enum HostWindowState : int { kWindowNormal = 0, kWindowMinimized = 1, kWindowMaximized = 2 };

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class AcquilonHostWindow {
 public:
  virtual ~AcquilonHostWindow() = default;
  virtual acquilon::WindowHandle Handle() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  virtual int State() const = 0;
  virtual void SetState(int state) = 0;
  // Outer position and size in pixels, the position relative to the main window's inner area.
  virtual PixelRect Geometry() const = 0;
  virtual void SetGeometry(const PixelRect& rect) = 0;
  virtual int InnerWidth() const = 0;   // pixels
  virtual int InnerHeight() const = 0;  // pixels
  virtual bool ToolbarVisible() const = 0;
  virtual int ToolbarHeight() const = 0;  // pixels

  // The link's resize logic; a window calls it after every change of its size or state.
  void SetResizeHandler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }

 protected:
  void NotifyResize() {
    if (resizeHandler_) resizeHandler_();
  }

 private:
  std::function<void()> resizeHandler_;
};

class HeadlessAcquilonWindow : public AcquilonHostWindow {
 public:
  acquilon::WindowHandle Handle() override { return reinterpret_cast<acquilon::WindowHandle>(this); }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool Visible() const override { return visible_; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  std::string Caption() const override { return caption_; }
  int State() const override { return state_; }
  void SetState(int state) override;
  PixelRect Geometry() const override { return rect_; }
  void SetGeometry(const PixelRect& rect) override;
  int InnerWidth() const override { return state_ == kWindowMinimized ? 0 : rect_.width; }
  int InnerHeight() const override { return state_ == kWindowMinimized ? 0 : rect_.height; }
  bool ToolbarVisible() const override { return true; }
  int ToolbarHeight() const override { return 28; }

 private:
  bool visible_ = false;
  std::string caption_ = "Acquilon";
  int state_ = kWindowNormal;
  PixelRect rect_{0, 200, 533, 303};
};

}  // namespace ignova
