// The result-output settings window: which results go out (page "Results"), the serial line of the host
// link (page "Serial interface") and the analog-output channel and scale of each result (page
// "AOut-Channels"). The host link is closed while it is open. OK writes [ResultsOutput], reloads and
// applies the output switches and recreates the acquisition software's result channels, and the window
// is only hidden: the next opening refills it but keeps its page and its grid. Cancel and the close box
// put the table back as it was, reopen the link as the switches say and end the window.
#pragma once

#include "params/bounded_array.h"
#include "params/variant.h"
#include "testbed/result_output_choice.h"

#include <QDialog>

#include <map>
#include <optional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QListWidget;
class QTabWidget;
class QTableWidget;

namespace ignova {

class ResultOutputDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ResultOutputDialog(QWidget* parent = nullptr);

  // Fills the window from the keys and the table and closes the host link (frmResultatausgabe_init
  // without the modal show).
  void Fill();
  // Rebuilds the table from the lists and the grid; without `tableOnly` also writes the keys and applies
  // them.
  void SaveSettings(bool tableOnly);

  QTabWidget* Tabs() const { return tabs_; }
  QListWidget* Offered() const { return offered_; }
  QListWidget* Chosen() const { return chosen_; }
  QTableWidget* Grid() const { return grid_; }
  QCheckBox* Box(const std::string& key) const { return boxes_.at(key); }
  QButtonGroup* Group(const std::string& key) const { return groups_.at(key); }
  void MoveToChosen();
  void MoveToOffered();

 protected:
  void done(int result) override;

 private:
  void BuildResultsPage(QWidget* page);
  void BuildSerialPage(QWidget* page);
  QCheckBox* AddBox(QWidget* page, const std::string& key, int textId, const char* english);
  QButtonGroup* AddGroup(QGridLayout* groups, int row, int column, const std::string& key, int textId,
                         const std::vector<std::pair<std::string, std::string>>& options);
  void FillLists(int mode);
  void ApplyVisibility();
  void PageChanged(int page);
  void BuildGrid();
  std::vector<OutputChoice> ChosenEntries() const;
  std::vector<AnalogAssignment> GridRecords() const;
  void Restore();

  QTabWidget* tabs_ = nullptr;
  QListWidget* offered_ = nullptr;
  QListWidget* chosen_ = nullptr;
  QTableWidget* grid_ = nullptr;
  std::map<std::string, QCheckBox*> boxes_;
  std::map<std::string, QButtonGroup*> groups_;
  std::map<std::string, std::vector<std::string>> groupValues_;
  SerialLineSettings working_;
  bool shakeChosen_ = false;  // the user clicked a handshake button since the window was filled
  BoundedArray<Variant> saved_;
  bool filling_ = false;
  bool gridBuilt_ = false;
  std::vector<AnalogChannelItem> channels_;
};

// The Result output command: fills the window (the one kept since the last OK, or a new one over the
// main window) and shows it modally.
void frmResultatausgabe_init();
// The window kept since the last OK; nullptr when there is none.
ResultOutputDialog* KeptResultOutputDialog();

}  // namespace ignova
