// Format 2, DIAdem: binary channel files of little-endian 4-byte floats (".r01" for the first pass that
// exports data, ".r02" for per-cycle values after curves) and a text header ".dat" describing them.
#pragma once

#include "export/export_run.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace ignova {

std::unique_ptr<ExportWriter> MakeDiademWriter();

// The base of a DIAdem export: the chosen path without the extension of its file name ("/d/v1.2/run1"
// stays whole, "run1.cad" becomes "run1").
std::string DiademBase(const std::string& fileName);

// What the header describes of one channel file.
struct DiademChannelFile {
  std::string fileName;            // the channel file (".r01" or ".r02")
  std::string description;
  int32_t valuesPerColumn = 0;
  std::string namesLine;           // TAB-separated, x column first
  std::string unitsLine;
  std::string numberFormat = "0,00000";
  int16_t columnCount = 0;
  bool headerExport = false;
};

// The header text of one channel file (UTF-8, CR LF): with the global header in front when the channel
// file is the first (its name ends in "r01" in any letter case), then one channel block per column.
std::string MakeDiademHeader(const DiademChannelFile& file);

}  // namespace ignova
