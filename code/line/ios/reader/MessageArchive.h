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

  bool is_complete = false;  // Whether it has a root, and an object for each entry of that.
  PlistDictionary info;      // Those entries; none unless it is complete.
  PlistArray objects;
};

// Whether this is the object that stands in for a missing one.
bool IsNullObject(const PlistValue& object);

// A text, number, boolean or reference as Android writes it. Anything else is empty.
std::string ValueText(const PlistValue& value);

}  // namespace quendal::line
