#include "testbed/host_type.h"

#include <cctype>

namespace ignova {

namespace {

bool StartsWithUpper(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool GetHostType(std::string_view name) {
  // "TORNATO" is the spelling older host set-ups carry; both spellings name the same host.
  for (std::string_view prefix : {"PUMA", "TORNATO", "TORNADO", "SCHENK"}) {
    if (StartsWithUpper(name, prefix)) return true;
  }
  return false;
}

}  // namespace ignova
