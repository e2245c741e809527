// Formats 0 ("Text", *.txt) and 1 ("ASCII (Concerto)", *.asc): tab-separated Windows-1252 text with
// CR LF, an optional header with the global header, engine data and run values, then one block per pass.
#pragma once

#include "export/export_run.h"

#include <memory>

namespace ignova {

std::unique_ptr<ExportWriter> MakeTextWriter();

}  // namespace ignova
