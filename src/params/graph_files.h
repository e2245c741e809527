// Graph-layout files ("*.cag"): the arrangement of all display windows, saved under a name and loaded
// later without touching the parameter set.
//
// File: the 56-byte file header, the int32 upper index n of the layout array, then the n + 1
// DisplayLayout records written alone. The header is written but never checked when reading.
#pragma once

#include "params/layout_records.h"

#include <string>
#include <string_view>
#include <vector>

namespace ignova {

class FileToRead;

std::string EncodeGraphFile(const std::vector<DisplayLayout>& layouts);
// Raises FileFormatError for a file that is damaged, incomplete or holds an impossible layout count.
std::vector<DisplayLayout> DecodeGraphFile(std::string_view bytes);
// The same, reading the opened file piece by piece.
std::vector<DisplayLayout> DecodeGraphFile(const FileToRead& file);

// "Save graph settings as": asks for a file name (starting in the setup folder) and writes the current
// layout array to it. With a single layout record nothing is asked or written. Cancel ends silently; a
// file that cannot be written gives "Can't create file ..."; other failures go to the error handler
// ("ModCommon SaveGraphs").
void SaveGraphs();

// "Load graph settings": asks for a file name, reads the whole file (only a regular file, never waiting), then replaces the layout array by
// the file's records and rebuilds and redraws all display windows. A damaged file goes to the error
// handler ("ModCommon LoadGraphs") before any window is closed, and the layouts stay as they were.
void LoadGraphs();

}  // namespace ignova
