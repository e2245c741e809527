// The pictures of the main toolbar, by their position in the window's image list.
#pragma once

#include <QIcon>

namespace ignova {

// A null icon for 0 (a button without a picture).
QIcon ToolbarIcon(int picture);

}  // namespace ignova
