// Caption translation of a window: every caption written "design text<separator>text id" becomes the text
// of that id; captions without the separator stay as they are.
#pragma once

#include <string_view>

class QWidget;

namespace ignova {

// Translates the window's title and, in the window's control order, the captions of its labels, buttons,
// check and option boxes, frames, tab pages and menu entries. The main window passes "|", the dialogs
// "#". A window built again starts from its design captions and is translated again.
void LocalizeForm(QWidget* window, std::string_view separator = "|");

}  // namespace ignova
