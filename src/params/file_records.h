// The records that exist only in files: the 56-byte file header, the sizes record of parameter and
// data files, and the two reserve records they carry.
#pragma once

#include "params/record_fields.h"
#include "params/variant.h"

#include <array>
#include <cstdint>
#include <string>

namespace ignova {

// The writing program's version: 2.2.27, version number 22027.
constexpr int16_t kVersionMajor = 2;
constexpr int16_t kVersionMinor = 2;
constexpr int16_t kVersionRevision = 27;
constexpr int32_t kProgramVersionNumber = 22027;
inline constexpr const char* kFileHeaderText = "Entwicklungsversion";
constexpr int kFileHeaderTextLength = 50;
constexpr int kFileHeaderSize = 56;

// First record of parameter, data and graph-layout files.
struct FileHeader {
  std::string HeaderText;     // text*50; written, never checked when reading
  int16_t VersionMajor = 0;
  int16_t VersionMinor = 0;
  int16_t VersionRevision = 0;
  bool operator==(const FileHeader&) const = default;
};

template <typename Io, RecordOf<FileHeader> R>
void Fields(Io& io, R& r) {
  io.FixedText(r.HeaderText, kFileHeaderTextLength);
  io(r.VersionMajor, r.VersionMinor, r.VersionRevision);
}

// VersionMajor × 10000 + VersionMinor × 1000 + VersionRevision.
int32_t VersionNumber(const FileHeader& header);

// The header this program writes: "Entwicklungsversion" filled with spaces to 50 characters, 2, 2, 27.
FileHeader CurrentFileHeader();

// Second record of parameter and data files: the sizes the reader needs before the records that follow.
struct FileInfoRecord {
  int16_t CycleArrayTop = 0;       // upper index of Cycles minus 1
  int16_t LayoutTop = 0;           // upper index of Layouts
  Variant ResultOutputTop;         // rows of the result-output table (int32), or int16 50 without rows
  Variant SetupBlobTop;            // upper index of the set-up bytes (int32), negative with the link active
  std::array<Variant, 8> Reserved;
  bool operator==(const FileInfoRecord&) const = default;
};

template <typename Io, RecordOf<FileInfoRecord> R>
void Fields(Io& io, R& r) {
  io(r.CycleArrayTop, r.LayoutTop, r.ResultOutputTop, r.SetupBlobTop, r.Reserved);
}

// Reserve records after the export settings. Nothing fills or reads them; a file's values are carried
// through a load and save.
struct FileReserve1Record {
  std::string Text1;
  int16_t Value2 = 0;
  std::string Text3;
  int16_t Value4 = 0;
  std::string Text5;
  Variant Value6;
  std::array<uint8_t, 6> Bytes7{};
  std::string Text8;
  std::string Text9;
  std::string Text10;
  std::array<uint8_t, 6> Bytes11{};
  bool operator==(const FileReserve1Record&) const = default;
};

template <typename Io, RecordOf<FileReserve1Record> R>
void Fields(Io& io, R& r) {
  io(r.Text1, r.Value2, r.Text3, r.Value4, r.Text5, r.Value6, r.Bytes7, r.Text8, r.Text9, r.Text10, r.Bytes11);
}

struct FileReserve2Record {
  std::array<std::string, 6> Texts;
  bool operator==(const FileReserve2Record&) const = default;
};

template <typename Io, RecordOf<FileReserve2Record> R>
void Fields(Io& io, R& r) {
  io(r.Texts);
}

// Program-wide copies: the header of the last loaded parameter or data file, the sizes record filled
// just before saving, and the two reserve records.
FileHeader& LoadedFileHeader();
FileInfoRecord& FileInfo();
FileReserve1Record& FileReserve1();
FileReserve2Record& FileReserve2();

}  // namespace ignova
