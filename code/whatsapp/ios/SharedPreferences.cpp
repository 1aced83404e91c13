#include "whatsapp/ios/SharedPreferences.h"

#include <exception>

#include "common/Log.h"
#include "plist/Plist.h"

namespace quendal {

std::string OwnJidIn(const std::string& preferences_path) {
  try {
    PlistDictionary entries;
    Plist::readSmallPlist(preferences_path, entries);
    const std::string* jid = Plist::Find<std::string>(entries, "LastOwnJabberID");
    return jid != nullptr ? *jid : "";
  } catch (const std::exception& error) {
    LogAt(kLogWarning, "Cannot read {%s}: %s", preferences_path, error.what());
    return "";
  }
}

}  // namespace quendal
