// The hardware settings flow and the logic of its dialog frmHardwareSettings ("Hardware Settings"):
// the A/D board type, what the detection finds for it, the demo source's channel count, the number of
// additional slow modules and, for the KORVIN board, whether its on-board RS-485 port serves them.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace ignova {

// Runs the hardware dialog with the acquisition stopped, then re-configures the rack or the acquisition
// software and re-detects the clock module. Sets Hardware().HardwareTypeChanged when the type changed.
void ShowHardwareSettings();

struct BoardButton {
  const char* caption;
  const char* key;  // ADType
};
// The toolbar's buttons, in their order.
extern const std::array<BoardButton, 5> kBoardButtons;

// Demo channel counts of cmbDemoChNr: 8, 16, ... 64.
std::vector<int> DemoChannelCounts();

// What ShowBoardInfo shows for the current board type.
struct BoardInfo {
  std::string boardName;
  std::string serialLabel;
  std::string serial;
  std::string boardsFound;
  std::string channels;
  std::string maxSpeed;        // rate, " Hz" and the board type's suffix
  bool demoListShown = false;  // cmbDemoChNr in place of the channel count
  int demoIndex = 0;           // the entry cmbDemoChNr shows
  bool korvinShown = false;    // lblKorvinInterface and chkKorvinInterface
};

// The dialog's state and its reactions, without the window. Cancel and the close box undo what the
// board clicks and demo selections changed.
class FrmHardwareSettings {
 public:
  // frmHardwareSettings_init before the window is shown.
  void Load();
  BoardInfo ShowBoardInfo() const;
  // A board-type button: ADType at once, then the detection. `searching` runs after "searching ..." is
  // to be shown, before the detection.
  void OnBoardButton(const std::string& key, const std::function<void()>& searching = {});
  // A user's selection in cmbDemoChNr.
  void OnDemoSelection(int index);
  void OnOK();
  void OnCancel();

  bool korvinChecked = false;  // chkKorvinInterface
  int addSlmIndex = 0;         // cmbAddSLM
  int demoIndex = 0;           // cmbDemoChNr

 private:
  void SaveHardwareSettings();
  std::string openedType_;
  std::string openedDemoChannels_;  // as stored, "" when missing
  bool demoChannelsWritten_ = false;
  bool typeClicked_ = false;
};

}  // namespace ignova
