#pragma once

#include <gmock/gmock.h>

#include <string>

#include "line/android/NaverLineSchema.h"
#include "samples/Database.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"

namespace quendal::test {

// An Android database of the account "me", with the contacts u1 and u2 and a chat with u1.
class LineAndroidToIos : public testing::Test {
 protected:
  LineAndroidToIos() {
    samples::WriteDatabase(source_, line::NaverLineSchema(), [](SQLite3Wrapper& db) {
      return db.Execute(
          "INSERT INTO chat (chat_id, owner_mid, type) VALUES ('u1', 'me', 1);"
          "INSERT INTO contacts (m_id, name, created_time) VALUES ('u1', '花子', 0), "
          "('u2', 'สมชาย', 0)");
    });
  }

  void Given(const std::string& sql) const { RunSql(source_, sql); }

  Lines InStore(const std::string& sql) const { return Select(store_, sql); }
  Lines InGroupStore(const std::string& sql) const { return Select(group_store_, sql); }

  const TempFolder folder_;
  const std::string in_ = folder_ / "in";
  const std::string out_ = folder_ / "out";
  const std::string source_ = in_ + "/naver_line";
  const std::string store_ = out_ + "/Line.sqlite";
  const std::string group_store_ = out_ + "/UnifiedGroup.sqlite";
  const std::string map_ = out_ + "/Android_iOS_AttachmentMap.json";
  const Job job_ = {.function = RestoreLine,
                    .type = QN_ANDROID_TO_IOS,
                    .in_folder = in_,
                    .out_folder = out_,
                    .temp_folder = folder_ / "temp"};
};

}  // namespace quendal::test
