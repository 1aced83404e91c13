#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/ReturnCodes.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"
#include "whatsapp/model/Edition.h"

namespace quendal::test {

// An Android history on disk, which a test may change with SQL before it has it converted.
class AndroidToIosFixture : public testing::Test {
 protected:
  using Layout = samples::whatsapp::AndroidLayout;

  void Given(const samples::whatsapp::History& history, Layout layout = Layout::kCurrent,
             const std::string& changes = "") {
    is_business_ = history.is_business;
    source_ = WriteAndroidAppData(history, in_, layout);
    RunSql(source_, changes);
  }

  Job job() const {
    return {.function = is_business_ ? RestoreWhatsAppBusiness : RestoreWhatsApp,
            .type = QN_ANDROID_TO_IOS,
            .in_folder = in_,
            .out_folder = out_};
  }
  JobRun Convert() const { return RunJob(job()); }

  std::string store() const { return out_ + "/" + EditionOf(is_business_).chat_db; }
  Lines Stored(const std::string& sql) const { return Select(store(), sql); }

  // These columns of each message and its media item, in the order of the keys.
  Lines Messages(const std::string& columns) const {
    return Stored("SELECT " + columns +
                  " FROM ZWAMESSAGE m LEFT JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM "
                  "ORDER BY m.Z_PK");
  }

  // Expects that the thumbnail of each message with one lies in the folder of the message's chat,
  // is listed once in `run`'s result, and is the file named there with the bytes `expected(chat
  // id)`.
  void ExpectThumbnailsOfTheirOwnChats(const JobRun& run, size_t messages,
                                       const std::function<std::string(std::string)>& expected) {
    std::map<std::string, std::vector<std::string>> listed;  // Local paths by device path.
    for (const Json::Value& item : run.json) {
      listed[item["ios_device_path"].asString()].push_back(item["local_path"].asString());
    }
    const Lines thumbnails = Stored(
        "SELECT c.ZCONTACTJID, i.ZXMPPTHUMBPATH FROM ZWAMESSAGE m "
        "JOIN ZWACHATSESSION c ON c.Z_PK = m.ZCHATSESSION "
        "JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM WHERE i.ZXMPPTHUMBPATH NOT NULL");
    EXPECT_EQ(thumbnails.size(), messages);
    for (const std::string& line : thumbnails) {
      const std::string chat = line.substr(0, line.find('|'));
      const std::string path = line.substr(chat.size() + 1);
      EXPECT_TRUE(path.starts_with("Media/" + chat + "/")) << path;
      const std::vector<std::string>& files = listed["Message/" + path];
      ASSERT_EQ(files.size(), 1u) << path;
      EXPECT_EQ(ReadFile(files[0]), expected(chat)) << path;
    }
  }

  TempFolder folder_;
  std::string in_ = folder_.Folder("in");
  std::string out_ = folder_.Folder("out");
  std::string source_;
  bool is_business_ = false;
};

}  // namespace quendal::test
