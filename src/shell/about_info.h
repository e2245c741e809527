// The texts of the program-information object AboutInfo that the About window shows. Start-up sets them;
// a text never set reads as its default.
#pragma once

#include <string>

namespace ignova {

struct AboutInfoValues {
  std::string AppName = "AppName  Default";
  std::string AppCompanyName = "AppCompanyName Default";
  std::string VersionNumber = "1.00";
  std::string Message = "Message Default";
};

AboutInfoValues& AboutInfo();

}  // namespace ignova
