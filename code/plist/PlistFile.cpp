#include "plist/PlistFile.h"

#include <string>

#include "common/StringUtil.h"
#include "plist/Plist.h"

namespace quendal {
namespace {

std::string WithSlashes(const char* path) { return StrUtil::Replace(path, '\\', '/'); }

}  // namespace

std::unique_ptr<PlistValue> ParsePList(const char* path) {
  if (path == nullptr) return nullptr;
  try {
    auto list = std::make_unique<PlistValue>();
    Plist::readPlist(WithSlashes(path), *list);
    return list;
  } catch (const Plist::Error&) {
    return nullptr;
  }
}

bool SavePList(const PlistValue* list, const char* path) {
  if (list == nullptr || path == nullptr) return false;
  try {
    return Plist::writePlistBinary(WithSlashes(path), *list);
  } catch (const Plist::Error&) {
    return false;
  }
}

}  // namespace quendal
