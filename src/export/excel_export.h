// Format 4, Excel: a ".xlsx" workbook with the sheets "Result" (empty), "Header" (with the header
// export) and the data sheets of the passes ("DATA1", "DATA2", continued as "DATA1_1", "DATA1_2", ...
// past 65,534 data rows).
#pragma once

#include "export/export_run.h"

#include <memory>

namespace ignova {

std::unique_ptr<ExportWriter> MakeExcelWriter();

}  // namespace ignova
