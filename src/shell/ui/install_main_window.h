// Creating the main window and installing the window implementations that logic talks to.
#pragma once

class QMdiArea;

namespace ignova {

class MainWindow;
class frmMessages;
class frmPerformance;
class ClsLayout;

// Creates the main window (not shown), the message, performance and progress windows, and installs them:
// Controls(), AddMessage/SetPerformanceRow, ShowStatus/HideStatus, the message boxes and file dialogs of
// UI(), and the window's own command hooks (arranging child windows, the message and performance
// windows, help). A second call returns the window already there.
MainWindow* InstallMainWindow();
// Destroys the windows and puts the headless implementations back (after the event loop has ended).
void ReleaseMainWindow();

// nullptr while no main window is installed.
MainWindow* TheMainWindow();
QMdiArea* MainMdiArea();
frmMessages* MessagesWindow();
frmPerformance* PerformanceWindow();
ClsLayout* StatusLayout();

// The Help menu's Contents: opens the program's help file with the desktop's handler, or says that no
// help file is installed.
void ShowHelpContents();

}  // namespace ignova
