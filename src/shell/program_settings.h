// The program-wide settings that start-up reads from "Ignova.ini" (and "Setup6.ini"), each named after
// its key, with the conversions the settings file asks for. Changed afterwards only by the dialogs that
// write those keys.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ignova {

struct ProgramSettings {
  // [Options]
  bool DebugMode = false;
  bool TXDebug = false;                 // also true while DebugMode is set
  std::filesystem::path SetupPath;      // default folder of parameter files
  std::filesystem::path DataPath;       // default folder of data files
  std::filesystem::path ExportPath;     // default folder of exports
  std::string LanguageFile = "Default";
  bool ShowStatusMessages = true;       // key "ShowStatusMeldungen"
  bool PhaseShiftHalfCycle = false;
  int16_t AutoExportActive = 0;

  // [Settings]
  bool UseWinUser = false;
  bool SynCheckAlways = false;
  bool SynCheckNever = false;
  std::string ADType = "DEMO";
  bool HeaderLoadWithSetup = false;
  bool HeaderExport = false;
  bool ExportCycleByCycle = false;      // key "ExportCycleByCylce"
  bool ExportAverageOnly = false;
  bool AutoSaveScope = false;
  bool AutoSaveStream = false;
  bool BlockAveOnDemand = false;
  bool AQEnabled = true;                // forced false while ShowZEL is set
  bool Analog60_2Corr = false;
  bool Digital60_2Corr = false;
  bool Invert60_2 = false;
  // The serial port of the acquisition modules, as read: "COM1".."COM4" or "None", the baud rate, "8" or
  // "7", parity "0" none, "1" odd, "2" even, and "1" or "2" stop bits.
  std::string ComPort = "None";
  std::string BaudRate = "9600";
  std::string DataBits = "8";
  std::string Parity = "0";
  std::string StopBits = "1";

  // [MATH]
  int32_t ZeroCorrectionAvePoints = 4;  // 1 to 360

  // [ZEL]
  bool ShowZEL = false;

  // "Setup6.ini" [Hardware] AdditionalChannels: 0 to 3
  int16_t AQAdditionalChannels = 0;
};

ProgramSettings& Settings();

// The module port settings as one text, "port:baud,data,parity,stop" (Program().ComSettings).
std::string ComSettingsText(const ProgramSettings& s);

// The conversions of settings texts. B: a number gives false for 0 and true otherwise, True and False in
// any letter case; any other text fails (Error 13). V: the number at the start of the text, 0 when there
// is none; never fails. I: a whole number, halves rounded to the even neighbour; a text that is no number
// fails (Error 13), one beyond 32 bits too (Error 6). B and I take "," as the decimal point as well.
bool ConvertB(std::string_view text);
double ConvertV(std::string_view text);
int32_t ConvertI(std::string_view text);

// A value the options dialog reads: a whole number (blanks around it allowed), anything else 0.
int32_t WholeNumberOrZero(std::string_view text);

// A V value rounded (halves to even) into [low, high]; never fails.
int32_t RoundedV(std::string_view text, int32_t low, int32_t high);

// ReadIni followed by a conversion. A conversion failure raises Error with the file, key and text in its
// description, for the failure handling of the step that reads it.
bool ReadFlagB(const std::filesystem::path& file, std::string_view section, std::string_view key,
               std::string_view def);
bool ReadFlagV(const std::filesystem::path& file, std::string_view section, std::string_view key,
               std::string_view def);
int32_t ReadWholeI(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view def);

}  // namespace ignova
