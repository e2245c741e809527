// Deleting a key or a whole section of an INI file's bytes, with the matching rules of the profile
// reader (section and key names without letter case, first match wins). Every other line keeps its
// bytes and its line ending.
#pragma once

#include <string>
#include <string_view>

namespace ignova {

// The bytes without the first line of `key` in the first section named `section` (names in UTF-8).
std::string RemoveProfileKey(std::string_view cp1252Bytes, std::string_view section, std::string_view key);
// The bytes without the first section named `section`: its header and every line up to the next one.
std::string RemoveProfileSection(std::string_view cp1252Bytes, std::string_view section);

}  // namespace ignova
