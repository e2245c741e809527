// What the display settings dialog does with its export settings: OK of the export (ask for a file,
// export with the dialog's options, optionally make them the default export), OK of the default export
// (store the record only), and the automatic export after a data save, which opens the dialog's logic
// without a window.
#pragma once

#include "export/graph_settings_form.h"
#include "params/file_hooks.h"

#include <filesystem>
#include <functional>
#include <string>

namespace ignova {

// The save dialog's filter for export format `format` (the position of the format box).
std::string ExportFileFilter(int32_t format);

// OK in the export modes. True when the dialog is to close; false leaves it open (no channel chosen,
// the file choice cancelled, or an error the user did not retry). `hideDialog` takes the dialog off the
// screen once the export file is chosen, before any setting changes and before the export runs.
bool ConfirmExport(GraphSettingsForm& f, const std::function<void()>& hideDialog = {});

// The automatic export to `path` with the default export and the stored export options.
AutoExportReport RunAutoExport(const std::filesystem::path& path);

}  // namespace ignova
