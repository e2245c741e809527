// What a user does to a program's windows on a virtual X display without a window manager: find its
// top-level windows on the screen, read the window a window is transient for, and press a window's close
// box (the WM_DELETE_WINDOW request a window manager sends). For tests on an XvfbServer; link X11::X11.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace ignova::test {

struct XTopLevel {
  Window id = 0;
  std::string name;
  int width = 0;
  int height = 0;
};

class XDisplayConnection {
 public:
  explicit XDisplayConnection(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~XDisplayConnection() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XDisplayConnection(const XDisplayConnection&) = delete;
  XDisplayConnection& operator=(const XDisplayConnection&) = delete;

  bool open() const { return display_ != nullptr; }

  // The top-level windows shown on the screen, with their titles.
  std::vector<XTopLevel> ShownTopLevels() const {
    std::vector<XTopLevel> shown;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) return shown;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(display_, children[i], &a) == 0 || a.map_state != IsViewable) continue;
      XTopLevel w{children[i], {}, a.width, a.height};
      char* name = nullptr;
      if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
        w.name = name;
        XFree(name);
      }
      shown.push_back(w);
    }
    if (children != nullptr) XFree(children);
    return shown;
  }

  // The window `window` is transient for (WM_TRANSIENT_FOR, which a window manager keeps it above); 0
  // when it names none.
  Window TransientFor(Window window) const {
    Window owner = 0;
    if (XGetTransientForHint(display_, window, &owner) == 0) return 0;
    return owner;
  }

  // The close box of `window`.
  void RequestClose(Window window) const {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &e);
    XFlush(display_);
  }

 private:
  Display* display_;
};

}  // namespace ignova::test
