/*
 * Packs a file's version into one comparable number, builds the header for new files, and holds
 * the program-wide record copies, each created with default values on first use.
 */
#include "params/file_records.h"

namespace ignova {

int32_t VersionNumber(const FileHeader& header) {
  // Version 2, 2, 27 gives 20000 + 2000 + 27 = 22027.
  return header.VersionMajor * 10000 + header.VersionMinor * 1000 + header.VersionRevision;
}

FileHeader CurrentFileHeader() {
  FileHeader header;
  header.HeaderText = kFileHeaderText;
  // Pads to the fixed field length.
  header.HeaderText.resize(kFileHeaderTextLength, ' ');
  header.VersionMajor = kVersionMajor;
  header.VersionMinor = kVersionMinor;
  header.VersionRevision = kVersionRevision;
  return header;
}

FileHeader& LoadedFileHeader() {
  static FileHeader header;
  return header;
}

FileInfoRecord& FileInfo() {
  static FileInfoRecord record;
  return record;
}

FileReserve1Record& FileReserve1() {
  static FileReserve1Record record;
  return record;
}

FileReserve2Record& FileReserve2() {
  static FileReserve2Record record;
  return record;
}

}  // namespace ignova
