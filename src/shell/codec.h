// Windows-1252 <-> UTF-8 at the file boundary.
//
// Inside the program every text is UTF-8. The files Ignova shares with the Windows tools of a test bed
// (INI files, language files, logs, binary records, exports) hold Windows-1252 bytes.
#pragma once

#include <string>
#include <string_view>

namespace ignova {

// Every byte has a meaning: the five bytes Windows-1252 leaves undefined map to the C1 controls
// of the same value, so that reading and writing a file gives back the same bytes.
std::string Cp1252ToUtf8(std::string_view bytes);

// Characters that Windows-1252 cannot hold become `replacement`. Invalid UTF-8 bytes are taken as
// Windows-1252 bytes already (a text that was never converted passes through unchanged).
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');

// Letter-case folding of one Windows-1252 byte, as the INI reader compares section and key names.
unsigned char Cp1252ToLower(unsigned char c);

}  // namespace ignova
