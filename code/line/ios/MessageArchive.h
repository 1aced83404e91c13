#pragma once

#include <string>

#include "common/Bytes.h"
#include "plist/PlistValue.h"

namespace quendal::line {

// The keyed archive of one iOS message, as read. What is malformed in it throws Plist::Error or
// boost::bad_any_cast.
struct MessageArchive {
  explicit MessageArchive(ByteView bytes);

  // The object that a member of an archived object refers to.
  const PlistValue& Follow(const PlistValue& reference) const;
  const PlistValue& At(PlistUid uid) const;

  PlistDictionary info;  // The entries of the root; none when the archive has no root.
  PlistArray objects;
};

// Whether this is the object that stands in for a missing one.
bool IsNullObject(const PlistValue& object);

// A text, number, boolean or reference as Android writes it. Anything else is empty.
std::string ValueText(const PlistValue& value);

}  // namespace quendal::line
