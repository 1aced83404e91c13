#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plist/Plist.h"

namespace quendal::test {

// Builds the iOS app's call history file.
class CallArchive {
 public:
  void AddCall(PlistDictionary call, const std::vector<std::string>& jids) {
    PlistArray participants;
    for (const std::string& jid : jids) {
      participants.push_back(Add(PlistDictionary{{"jid", Add(jid)}, {"outcome", 5}}));
    }
    call["participants"] = Add(PlistDictionary{{"NS.objects", participants}});
    call.try_emplace("date", Add(PlistDictionary{{"NS.time", 1.5}}));
    calls_.push_back(Add(call));
  }

  void Write(const std::string& path) {
    objects_[1] = PlistDictionary{{"NS.objects", calls_}};
    ASSERT_TRUE(Plist::writePlistBinary(path, PlistDictionary{{"$objects", objects_}}));
  }

 private:
  PlistUid Add(PlistValue object) {
    objects_.push_back(std::move(object));
    return objects_.size() - 1;
  }

  PlistArray objects_ = PlistArray(2, "$null");
  PlistArray calls_;
};

}  // namespace quendal::test
