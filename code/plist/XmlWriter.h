#pragma once

#include <string>

#include "plist/PlistValue.h"

namespace quendal::Plist {

// Encodes a tree as an XML document indented with tabs. Reals keep six significant digits. Throws
// Plist::Error for a type without an XML form: UIDs, C strings and UTF-16 texts have none.
std::string EncodeXml(const PlistValue& root);

// The text of a "data" element: Base64 with a line feed after every 54 bytes.
std::string base64Encode(const PlistData& data);

}  // namespace quendal::Plist
