/*
 * Fits a tool window, frame included, into the work area by shrinking it first and then limiting
 * its offset from the top left corner.
 */
#include "shell/ui/tool_window_placement.h"

#include "shell/ui/install_main_window.h"

#include <QMdiArea>
#include <QWidget>

#include <algorithm>

namespace ignova {

int ToolWindowFlags() { return static_cast<int>(Qt::Tool); }

void PlaceInWorkArea(QWidget* tool, int offset) {
  QMdiArea* area = MainMdiArea();
  if (tool == nullptr || area == nullptr) return;
  const QRect work(area->mapToGlobal(QPoint(0, 0)), area->size());
  // The frame (title bar and borders) must lie inside too, not only the client area.
  const QMargins frame(tool->geometry().left() - tool->frameGeometry().left(),
                       tool->geometry().top() - tool->frameGeometry().top(),
                       tool->frameGeometry().right() - tool->geometry().right(),
                       tool->frameGeometry().bottom() - tool->geometry().bottom());
  const QRect inner = work.marginsRemoved(frame);
  if (inner.width() < 1 || inner.height() < 1) return;
  const QSize size(std::min(tool->width(), inner.width()), std::min(tool->height(), inner.height()));
  // QRect::right() is left + width - 1, hence the + 1. In an inner area 800 wide starting at 0,
  // offset 40 stays 40 for a width of 300 but drops to 20 for 780.
  const int left = std::min(inner.left() + offset, inner.right() + 1 - size.width());
  const int top = std::min(inner.top() + offset, inner.bottom() + 1 - size.height());
  tool->setGeometry(QRect(QPoint(left, top), size));
}

}  // namespace ignova
