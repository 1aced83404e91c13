#pragma once

#include <string_view>

#include "plist/PlistValue.h"

namespace quendal::Plist {

// Decodes the first value in the document's "plist" element, or throws Plist::Error.
PlistValue DecodeXml(std::string_view input);

// The bytes of a "data" element. What is not of the Base64 alphabet is skipped, "=" ends the text,
// and a last group that is cut short without "=" counts for nothing.
PlistData base64Decode(std::string_view text);

}  // namespace quendal::Plist
