#pragma once

#include <gmock/gmock.h>

#include <string>

#include "common/JsonUtil.h"
#include "samples/line/IosAppBackup.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"

namespace quendal::test {

// An iOS backup without messages, with the user u1 and a chat with that user, both of key 1.
class LineIosToAndroid : public testing::Test {
 protected:
  LineIosToAndroid() {
    Given(
        "DELETE FROM ZCHAT; INSERT INTO ZCHAT (Z_PK, ZMID) VALUES (1, 'u1');"
        "DELETE FROM ZUSER; INSERT INTO ZUSER (Z_PK, ZMID) VALUES (1, 'u1')");
  }

  void Given(const std::string& sql) const { RunSql(stores_.messages, sql); }
  Lines InAndroid(const std::string& sql) const { return Select(database_, sql); }

  // Also checks that the map is laid out as jsoncpp would.
  Json::Value Map() const {
    Json::Value map;
    EXPECT_EQ(StringToJson(ReadFile(map_), map), kOk);
    EXPECT_EQ(JsonUtil::JsonToString(map), ReadFile(map_));
    return map;
  }

  const TempFolder folder_;
  const std::string in_ = folder_ / "in";
  const std::string out_ = folder_ / "out";
  const std::string database_ = out_ + "/naver_line";
  const std::string map_ = out_ + "/Android_iOS_AttachmentMap.json";
  samples::IosBackup backup_{in_};
  const samples::line::IosStores stores_ = WriteIosApp(backup_, samples::line::History(0));
  const Job job_ = {.function = RestoreLine,
                    .type = QN_IOS_TO_ANDROID,
                    .in_folder = in_,
                    .out_folder = out_,
                    .temp_folder = folder_ / "temp"};
};

}  // namespace quendal::test
