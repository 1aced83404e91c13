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

  // Texts, a caption and a group's subject, old and new, cut inside an emoji (half a surrogate
  // pair) or in Latin-1, beside valid ones.
  static samples::whatsapp::History WithBrokenTexts() {
    using enum samples::whatsapp::Kind;
    constexpr char kCutEmoji[] = "Haha\xED\xA0\xBD";
    constexpr char kLatin1[] = "caf\xE9";
    constexpr char kBen[] = "15550100002@s.whatsapp.net";
    return {.chats = {{"15550100001@s.whatsapp.net"}, {"200@g.us", "Club caf\xE9", {kBen}}},
            .messages = {{.key_id = "cut", .text = kCutEmoji},
                         {.key_id = "old", .text = kLatin1},
                         {.key_id = "fine", .text = "é😀 \uFFFD"},
                         {.key_id = "photo", .text = kCutEmoji, .kind = kImage},
                         {.chat = 1,
                          .key_id = "renamed",
                          .text = kLatin1,
                          .sender = kBen,
                          .kind = kGroupRenamed}}};
  }

  // Has WithBrokenTexts converted from each layout by `convert`, which returns the job's code, and
  // expects that each byte that is not part of a valid sequence became U+FFFD and that valid texts
  // are as they were.
  void ExpectValidTextsFromEachLayout(const std::function<int()>& convert) {
    for (const Layout layout : {Layout::kCurrent, Layout::kOlder}) {
      const std::string name = layout == Layout::kCurrent ? "current" : "older";
      SCOPED_TRACE(name);
      in_ = folder_.Folder(name);
      out_ = folder_.Folder(name + " out");
      Given(WithBrokenTexts(), layout);
      ASSERT_EQ(convert(), kOk);
      EXPECT_THAT(InvalidTexts(store()), testing::ElementsAre());
      EXPECT_THAT(
          Stored("SELECT ZSTANZAID, ZTEXT FROM ZWAMESSAGE ORDER BY ZSTANZAID"),
          testing::ElementsAre("cut|Haha\uFFFD\uFFFD\uFFFD", "fine|é😀 \uFFFD", "old|caf\uFFFD",
                               "photo|Haha\uFFFD\uFFFD\uFFFD", "renamed|caf\uFFFD"));
      EXPECT_THAT(Stored("SELECT ZPARTNERNAME FROM ZWACHATSESSION WHERE ZCONTACTJID = '200@g.us'"),
                  testing::ElementsAre("Club caf\uFFFD"));
    }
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
