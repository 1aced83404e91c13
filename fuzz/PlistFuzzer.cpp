// Property lists in either form, and the keyed archives inside them.

#include "fuzz/FuzzInput.h"
#include "plist/Plist.h"
#include "plist/PlistUtil.h"

using namespace quendal;

// Reads the same bytes twice, as a plain property list and then as a keyed archive. An exception
// of another kind than the two caught ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    PlistValue value;
    Plist::readPlist(reinterpret_cast<const char*>(data), static_cast<int64_t>(size), value);
  } catch (const Plist::Error&) {
  } catch (const boost::bad_any_cast&) {
  }
  // A try of its own, so that input which the first reading refuses still reaches this one.
  try {
    PlistDictionary members;
    PlistArray objects;
    std::ignore = PlistUtil::GetInfoMap(fuzz::BytesOf(data, size), members, objects);
    for (const PlistValue& object : objects) {
      if (const auto* instance = Plist::As<PlistDictionary>(&object)) {
        std::ignore = PlistUtil::GetIndexMap(*instance);
      }
    }
  } catch (const Plist::Error&) {
  } catch (const boost::bad_any_cast&) {
  }
  return 0;
}
