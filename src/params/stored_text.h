// Small conversions of stored values that the file routines share: texts and folder paths kept in
// variants (the global header's folders, the customer project's names).
#pragma once

#include "params/variant.h"
#include "shell/file_io.h"  // IsFolder

#include <filesystem>
#include <string>

namespace ignova {

// The text a value shows; an empty string where it has none (null, arrays).
std::string TextOf(const Variant& v);

// An empty value or an empty text.
bool IsBlank(const Variant& v);

// The path a stored text names (empty when it names none).
std::filesystem::path StoredPath(const Variant& v);

}  // namespace ignova
