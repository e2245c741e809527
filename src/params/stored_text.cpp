/*
 * Reads texts and paths out of variants so that null, arrays and values whose conversion throws
 * come out empty instead of raising an error.
 */
#include "params/stored_text.h"

namespace ignova {

std::string TextOf(const Variant& v) {
  if (v.IsNull() || v.IsArray()) return {};
  try {
    return v.ToText();
  } catch (...) {
    return {};
  }
}

bool IsBlank(const Variant& v) {
  if (v.IsEmpty()) return true;
  const std::string* text = v.TextIf();
  return text != nullptr && text->empty();
}

std::filesystem::path StoredPath(const Variant& v) { return std::filesystem::path(TextOf(v)); }

}  // namespace ignova
