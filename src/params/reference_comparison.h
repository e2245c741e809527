// The reference comparison of the customer project mode: the current measurement and a reference
// measurement, both FlexPro databases, side by side in a working database together with the objects of
// the comparison template, whose macro "ZEL" then compares them inside FlexPro.
//
// FlexPro does not exist here: its stand-in's journal "<name>.fpcalls.jsonl" stands for each database
// "<name>.fpd", the file fields name journals, and the comparison's own journal "temp~.fpcalls.jsonl" in
// the runtime folder is what the comparison leaves.
#pragma once

#include <filesystem>
#include <string>

namespace ignova {

constexpr const char* kComparisonTitle = "ZEL Messungsvergleich";

// "ZEL.ini" in the data folder of the global header (BasePath).
std::filesystem::path ComparisonIni();

// What the dialog's fields show when it opens: the reference used last ("ReferenceFile" of "ZEL.ini",
// "empty" when none), or the project's DefaultReferenceFile when no file or folder of that name exists;
// the current measurement's journal in the export folder of the global header.
std::string InitialReference();
std::string CurrentMeasurement();

// Closing the dialog keeps the reference field, whatever it holds.
void RememberReference(const std::string& reference);

// The template beside the reference: in the folder in front of the reference path's last folder
// "Export" (any letter case, either separator) when it holds one; otherwise the program folder's.
std::filesystem::path ComparisonTemplate(const std::string& reference);

// The working database: "temp~" in the runtime folder, which also stands for FlexPro's folder.
std::filesystem::path WorkingDatabase();

// A path as FlexPro's text constant: in double quotes, a double quote in it doubled.
std::string QuotedPathFormula(const std::string& path);

enum class CompareOutcome {
  Compared,          // FlexPro was left open with the comparison
  CurrentMissing,    // nothing started
  ReferenceMissing,  // nothing started
  FlexProFailed,     // ended with a message naming FlexPro's error; every object released
};

// "Vergleichen": checks both files, builds the working database, runs the macro, leaves FlexPro open.
CompareOutcome CompareMeasurements(const std::string& current, const std::string& reference);

}  // namespace ignova
