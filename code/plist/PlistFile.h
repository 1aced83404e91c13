// Loading and saving whole property lists, for callers that want an answer and no exception.

#pragma once

#include <memory>

#include "plist/PlistValue.h"

namespace quendal {

// The list in a binary or XML file; null when there is none. A backslash in `path` means "/".
std::unique_ptr<PlistValue> ParsePList(const char* path);

// Writes the binary form. False when an argument is null or the file was not written.
bool SavePList(const PlistValue* list, const char* path);

// The owner of one value made with `new`, or of none.
class CFObjectHandleKeeper {
 public:
  explicit CFObjectHandleKeeper(const PlistValue* object) : object_(object) {}

  void Free() { object_.reset(); }
  void Attach(const PlistValue* object) {
    if (object != object_.get()) object_.reset(object);
  }
  [[nodiscard]] const PlistValue* Detach() { return object_.release(); }

 private:
  std::unique_ptr<const PlistValue> object_;
};

}  // namespace quendal
