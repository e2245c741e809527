// Window capture: the picture of a window's inner area, as the screen shows it.
#pragma once

#include <QImage>

class QWidget;

namespace ignova {

// The window's inner (client) area as an image of its size in pixels.
QImage CaptureWindow(QWidget& window);

}  // namespace ignova
