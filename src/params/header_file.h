// Header files "*.cah": the global header saved alone. An int32 format number (1), the header record,
// then its rows, as many as the record's EntryCount says, with nothing between them.
#pragma once

#include "params/global_header.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

class FileToRead;

struct HeaderFileContent {
  GlobalHeaderRecord record;
  std::vector<GlobalHeaderEntry> rows;
};

// The file's bytes. The rows written are exactly EntryCount of them (at least one).
std::string EncodeHeaderFile(const GlobalHeaderRecord& record, const std::vector<GlobalHeaderEntry>& rows);

// Decodes a whole header file; a count below 1 reads as one row. Raises FileFormatError for a file that
// ends early or holds impossible sizes. Bytes behind the rows are not read.
HeaderFileContent DecodeHeaderFile(std::string_view bytes);
// The same, reading the opened file piece by piece.
HeaderFileContent DecodeHeaderFile(const FileToRead& file);

// The file dialog of "Save ..." (save = true) and "Load ..." for header files.
std::optional<std::filesystem::path> ChooseHeaderFile(bool save);

// Writes the file without leaving a truncated one; a file that cannot be written gets "Can't create
// file ( path ). It's open or write protected ?". True when written.
bool WriteHeaderFile(const std::filesystem::path& path, const GlobalHeaderRecord& record,
                     const std::vector<GlobalHeaderEntry>& rows);

// Reads a header file into the program-wide header. With [Settings] UseWinUser the per-user default
// data and export folders stay instead of the file's. A file that cannot be read or is damaged gets the
// loader's message naming the file and changes nothing. True when the header was replaced.
bool LoadHeaderFile(const std::filesystem::path& path);

}  // namespace ignova
