// Wiring of the test-bed coupling: the result-output switches after a file load, the host link's
// release at close, the host's result tables read from the open table windows, and the log of the
// analog-output stand-in in the program folder, where a user sees what the outputs were sent.
#include "app/wiring.h"

#include "acquisition/acquisition_channels.h"
#include "display/layout_registry.h"
#include "display/table_window.h"
#include "engine/run_hooks.h"
#include "params/file_hooks.h"
#include "platform/analog/analog_outputs.h"
#include "shell/main_commands.h"
#include "shell/program.h"
#include "shell/shell_hooks.h"
#include "testbed/cls_phost.h"
#include "testbed/result_output.h"
#include "testbed/result_output_flags.h"
#include "testbed/testbed_hooks.h"
#include "testbed/ui/result_output_dialog.h"

namespace ignova::app {

void WireTestbed() {
  analog::AnalogOut().StartLogFile(Program().ProgramFolder / "$AnalogOut.log");
  FileHooks().applyResultOutputSettings = [](const ResultOutputSettings& s) { ApplyResultOutputSettings(s); };
  FileHooks().showSchenkModeButton = [](bool open, bool log) { ShowSchenkModeButton(open, log); };
  ShellHook().releasePHost = [] { ReleasePHost(); };
  FileHooks().setupAcquilonOutputChannels = [] { SetupAcquilonOutputChannels(); };
  RunHook().resultatausgabeInit = [] { Resultatausgabe_Init(); };
  MainCommands().showResultOutput = [] { frmResultatausgabe_init(); };
  RunHook().resultateTransferData = [](int32_t cycle) { Resultate_TransferData(cycle); };
  TestbedHooks().aqSendData = [](const std::string& name, float value) { SendData(name, value); };
  TestbedHooks().aqAddChannel = [](const std::string& name, const std::string&) { AddChannel(name); };
  TestbedHooks().aqDelAllChannels = [] { DelAllChannels(); };
  TestbedHooks().hostTable = [](int32_t index) -> std::optional<HostTableTexts> {
    const auto* table = dynamic_cast<const TableWindow*>(FindLayout(index));
    if (table == nullptr) return std::nullopt;
    HostTableTexts texts;
    for (const TableControl& label : table->RowLabels()) texts.labels.push_back(label.text);
    for (int c = 0; c < kTableValueColumns; ++c) {
      std::vector<std::string> column;
      for (const TableControl& cell : table->Cells(c)) column.push_back(cell.text);
      texts.values.push_back(std::move(column));
    }
    return texts;
  };
}

}  // namespace ignova::app
