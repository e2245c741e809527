// The window implementation of the prompt interface: message boxes with the program's title, the
// system's button sets, icons and default buttons; file dialogs; the busy pointer.
#pragma once

#include "shell/prompt.h"

#include <QMessageBox>
#include <QStringList>

#include <string>

#include <utility>
#include <vector>

namespace ignova {

// The title of message boxes that name none.
inline constexpr char kProgramTitle[] = "Ignova";

class WindowUserInterface : public UserInterface {
 public:
  // `defaultTitle` heads message boxes that name no title of their own.
  explicit WindowUserInterface(std::string defaultTitle = kProgramTitle) : defaultTitle_(std::move(defaultTitle)) {}
  ~WindowUserInterface() override;
  MsgAnswer ShowMessage(const MsgRequest& request) override;
  std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest& request) override;
  void SetBusyPointer(bool busy) override;

 private:
  std::string defaultTitle_;
  bool busy_ = false;
};

// The buttons of a button set, left to right, with the answers they give.
std::vector<std::pair<QMessageBox::StandardButton, MsgAnswer>> MessageButtons(MsgButtons buttons);
QMessageBox::Icon MessageIcon(MsgIcon icon);
// "Ignova data (*.cad)|*.cad|All files|*.*" as file dialog name filters ("desc (*.cad)", ...); a
// pattern list "*.cad;*.msd" becomes "*.cad *.msd".
QStringList NameFilters(const std::string& filter);

}  // namespace ignova
