// The hardware settings flow and the logic of its dialog frmHardwareSettings ("Hardware Settings"):
// the A/D board type, what the detection finds for it, the demo source's channel count, the number of
// additional slow modules and, for the KORVIN board, whether its on-board RS-485 port serves them.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ignova {

class SettingsWriter;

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
// board clicks and demo selections changed, and put back the keys an OK wrote before it failed. OK takes
// the counts over only once all its writes are stored.
class FrmHardwareSettings {
 public:
  // frmHardwareSettings_init before the window is shown.
  void Load();
  BoardInfo ShowBoardInfo() const;
  // A board-type button: ADType at once, then the detection. `searching` runs after "searching ..." is
  // to be shown, before the detection.
  void OnBoardButton(const std::string& key, const std::function<void()>& searching = {});
  // A user's selection in cmbDemoChNr: stored at once and then taken over. False when it could not be
  // stored (told in the message window) and the count stays as it was.
  bool OnDemoSelection(int index);
  void OnOK();
  void OnCancel();

  bool korvinChecked = false;  // chkKorvinInterface
  int addSlmIndex = 0;         // cmbAddSLM
  int demoIndex = 0;           // cmbDemoChNr

 private:
  // A key the dialog wrote, with what it held before the dialog first wrote it (nothing: missing).
  struct WrittenKey {
    std::filesystem::path file;
    std::string section;
    std::string key;
    std::optional<std::string> before;
  };
  // Writes one key and remembers it for Cancel; false when the file could not be written.
  bool Write(SettingsWriter& ini, const std::filesystem::path& file, const char* section, const char* key,
             const std::string& value);
  void SaveHardwareSettings();
  std::string openedType_;
  std::vector<WrittenKey> written_;
  bool demoChannelsWritten_ = false;
  bool typeClicked_ = false;
};

}  // namespace ignova
