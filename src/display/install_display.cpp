/*
 * Connects the parameter set, the main window and start-up to the display functions by storing
 * those functions as callbacks. Nothing of the display runs here, so the order of the assignments
 * is free and a second call stores the same functions again.
 */
#include "display/install_display.h"

#include "display/channel_captions.h"
#include "display/cursor_info.h"
#include "display/cursors.h"
#include "display/default_colors.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "params/hooks.h"
#include "shell/main_commands.h"
#include "shell/shell_hooks.h"
#include "shell/startup.h"

#include <vector>

namespace ignova {

void InstallDisplayHooks() {
  ParamsHooks& params = ParamHooks();
  // The colours are copied into a new vector on each call, so the receiver can change its list
  // without touching the defaults.
  params.defaultColors = [] {
    const auto& colors = DefaultColors();
    return std::vector<int32_t>(colors.begin(), colors.end());
  };
  params.resetLayouts = ResetLayouts;
  params.saveLayoutSetting = SaveLayoutSetting;
  params.unloadLayouts = UnloadLayouts;
  params.updateKanaldaten = [] { UpdateKanaldaten(); };
  // This hook carries no record index; nullopt makes InitLayouts rebuild the windows of all
  // records.
  params.initLayouts = [](bool showWindows, bool fitTables, bool arrangeTables) {
    InitLayouts(std::nullopt, showWindows, fitTables, arrangeTables);
  };
  params.rePlotData = [](int32_t cycle) { RePlotData(cycle); };
  params.closeCursorInfo = UnloadCursorInfo;

  ShellHooks& shell = ShellHook();
  shell.cursorInfoVisible = CursorInfoVisible;
  shell.refreshCursorInfo = [] { MoveCursor(0, 0); };

  MainCommandHooks& commands = MainCommands();
  commands.addLayout = [](int16_t kind) { AddLayout(kind); };
  commands.resetLayouts = ResetLayouts;
  commands.hideAllLayouts = HideAllLayouts;
  commands.showAllLayouts = ShowAllLayouts;
  commands.showCursor = ShowCursor;

  Startup().InitDefaultColors = InitDefaultColors;
}

}  // namespace ignova
