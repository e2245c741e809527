// Message boxes of the tuner: shell's prompt interface shown as QMessageBox.
#pragma once

#include "shell/prompt.h"

namespace ignova {

class MessageBoxInterface : public UserInterface {
 public:
  MsgAnswer ShowMessage(const MsgRequest& request) override;
  // The tuner asks for no files.
  std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest& request) override;
  void SetBusyPointer(bool busy) override;
};

}  // namespace ignova
