/*
 * Reports a resize from the headless window only when its state or size really changes; a pure
 * move stays silent.
 */
#include "acquisition/acquilon_window.h"

namespace ignova {

void HeadlessAcquilonWindow::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  NotifyResize();
}

void HeadlessAcquilonWindow::SetGeometry(const PixelRect& rect) {
  const bool resized = rect.width != rect_.width || rect.height != rect_.height;
  rect_ = rect;
  if (resized) NotifyResize();
}

}  // namespace ignova
