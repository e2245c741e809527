// Format 3, FlexPro: a project database with a folder per pass, formulas describing the export (and,
// with the header export, the engine geometry, the global header and in customer project mode the
// project), and one signal per column and pass to which every exported cycle's values are written.
#pragma once

#include "export/export_run.h"

#include <memory>
#include <string>

namespace ignova {

std::unique_ptr<ExportWriter> MakeFlexProWriter();

// A text as a string constant of FlexPro's formula language: in double quotes, a double quote inside
// doubled.
std::string FormulaString(const std::string& text);

}  // namespace ignova
