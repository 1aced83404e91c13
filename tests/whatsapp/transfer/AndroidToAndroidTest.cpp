#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "common/BytePacking.h"
#include "common/FileUtil.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/Generator.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/HostProcess.h"
#include "tests/support/Jobs.h"
#include "whatsapp/older/model/DbQuery.h"
#include "whatsapp/older/model/MWhatsAppData.h"

namespace quendal::test {
namespace {

using namespace samples::whatsapp;
using testing::ElementsAre;
using testing::HasSubstr;

Lines Texts(const Json::Value& array) {
  Lines texts;
  for (const Json::Value& text : array) texts.push_back(text.asString());
  return texts;
}

// A row whose blob names a file as the app's serialised object does.
std::string InsertMedia(const std::string& chat, const std::string& path, int type = 1) {
  return "INSERT INTO messages (key_remote_jid, key_from_me, key_id, timestamp, media_wa_type, "
         "thumb_image) VALUES ('" +
         chat + "', 0, hex(randomblob(8)), 1000, " + std::to_string(type) + ", x'ACED" +
         Blob2HexStr(AsBytes(path)) + "770200');";
}

class AndroidToAndroidTest : public testing::Test {
 protected:
  JobRun Run() const {
    return RunJob({.function = RestoreWhatsApp,
                   .type = QN_ANDROID_TO_ANDROID,
                   .in_folder = in_,
                   .out_folder = out_});
  }

  void ExpectFailure(int code, const std::string& logged) const {
    const CapturedLog log;
    const JobRun run = Run();
    EXPECT_EQ(run.code, code);
    EXPECT_FALSE(run.text);
    EXPECT_FALSE(IsRegularFile(out_ + "/an_update.json"));
    EXPECT_THAT(log.text(), HasSubstr(logged));
  }

  TempFolder folder_;
  const std::string in_ = folder_ / "in";
  std::string out_ = folder_ / "new/out";
  const std::string database_ = WriteAndroidAppData({}, in_, AndroidLayout::kOlder);
};

TEST_F(AndroidToAndroidTest, ListsMediaByChatAndLeavesTheSourceAlone) {
  RunSql(database_, InsertMedia("bob@s", "Media/WhatsApp Images/2.jpg") +
                        InsertMedia("ann@s", "Media/GBWhatsApp Video/3.mp4", 3) +
                        InsertMedia("bob@s", "Media/WhatsApp Images/1.jpg") +
                        InsertMedia("bob@s", "Media/WhatsApp Images/2.jpg") +
                        InsertMedia("bob@s", "Media/WhatsApp Images/../../../secret") +
                        InsertMedia("bob@s", "Media/WhatsApp Images/once.jpg", 42) +
                        InsertMedia("bob@s", "Pictures/unmarked.jpg") +
                        InsertMedia("status@broadcast", "Media/WhatsApp Images/status.jpg") +
                        "ALTER TABLE messages DROP COLUMN participant_hash");
  const auto before = Snapshot(in_);
  const CapturedLog log;

  const JobRun run = Run();
  ASSERT_EQ(run.code, kOk);
  EXPECT_THAT(Texts(run.json["media"]),
              ElementsAre("Media/GBWhatsApp Video/3.mp4", "Media/WhatsApp Images/2.jpg",
                          "Media/WhatsApp Images/1.jpg", "Media/WhatsApp Images/2.jpg"));
  EXPECT_THAT(Texts(run.json["database"]),
              ElementsAre(database_, out_ + "/msgstore.db_wal", out_ + "/stickers.db_wal"));
  for (const std::string& path : Texts(run.json["database"])) EXPECT_TRUE(IsRegularFile(path));
  EXPECT_EQ(ReadFile(out_ + "/an_update.json"), run.text);
  EXPECT_THAT(run.reports, ElementsAre(Report{0, 0, 100}, Report{1, 20, 100}, Report{1, 99, 100},
                                       Report{2, 100, 100}));
  EXPECT_EQ(Snapshot(in_), before);
  EXPECT_THAT(log.text(), HasSubstr("Not carried over: media files of status updates: 1; "
                                    "media files whose path is unknown: 1; "
                                    "media files whose path leads out of their folder: 1; "
                                    "view-once media files: 1"));
}

TEST_F(AndroidToAndroidTest, WarnsOfTheMediaOfTheCurrentLayoutBesideAnEmptyOlderTable) {
  RunSql(database_, R"(CREATE TABLE message (_id INTEGER PRIMARY KEY);
      INSERT INTO message VALUES (1), (2), (3);
      INSERT INTO message_media (message_row_id, file_path)
      VALUES (1, 'Media/a.jpg'), (2, NULL), (3, 'Media/b.jpg'), (4, 'of no message'))");
  const CapturedLog log;

  EXPECT_THAT(Run().text, testing::Optional(HasSubstr("\"media\" : null")));
  EXPECT_THAT(log.text(), HasSubstr("Not carried over: media files of the current layout: 2"));
}

TEST_F(AndroidToAndroidTest, ReadsAndListsTheWal) {
  SQLite3Wrapper app;
  ASSERT_EQ(OpenDatabase(database_, app), kOk);
  ASSERT_EQ(app.Execute(InsertMedia("ann@s", "Media/WhatsApp Images/new.jpg")), kOk);
  const std::string stickers = GetParentPath(database_) + "/stickers.db";
  PutFile(stickers, "stickers");

  const JobRun run = Run();
  EXPECT_THAT(Texts(run.json["media"]), ElementsAre("Media/WhatsApp Images/new.jpg"));
  EXPECT_THAT(Texts(run.json["database"]),
              ElementsAre(database_, database_ + "-wal", stickers, out_ + "/stickers.db_wal"));
}

TEST_F(AndroidToAndroidTest, WritesNoThumbnailsIntoAnEarlierJobsFolder) {
  RunSql(database_, InsertMedia("ann@s", "\xFF\xD8\xFF\xE0", /*type=*/0) +
                        "UPDATE messages SET media_name = 'A link'");
  const std::string earlier = gWhatsAppData.output_folder = folder_.Folder("earlier");

  EXPECT_THAT(Run().text, testing::Optional(HasSubstr("\t\"media\" : null")));
  EXPECT_TRUE(std::filesystem::is_empty(earlier));
}

TEST_F(AndroidToAndroidTest, FailsOnASourceThatCannotBeRead) {
  Remove(database_);
  ExpectFailure(kErrorNotFound, "no msgstore.db found in " + in_);

  WriteAndroidAppData({}, in_, AndroidLayout::kCurrent);
  ExpectFailure(kErrorPrepare, "is in the current layout");

  Remove(database_);
  WriteAndroidAppData(Generate(), in_, AndroidLayout::kOlder);
  const std::string last_key = Generate().messages[HistoryShape().messages - 1].key_id;
  const size_t page_size = SelectInt(database_, "PRAGMA page_size");
  std::string bytes = ReadFile(database_);
  for (size_t at = 0; (at = bytes.find(last_key, at)) != bytes.npos;) {
    bytes.replace(at - at % page_size, page_size, page_size, '\xFF');
  }
  PutFile(database_, bytes);
  ExpectFailure(kErrorQuery, "malformed");
}

TEST_F(AndroidToAndroidTest, FailsWhenItsFilesCannotBeWritten) {
  Mkdir(out_ + "/an_update.json");
  ExpectFailure(kErrorWriteJson, "an_update.json");

  Remove(out_);
  Mkdir(out_ + "/stickers.db_wal");
  ExpectFailure(kErrorCreateWal, "stickers.db_wal");

  PutFile(folder_ / "file", "");
  out_ = folder_ / "file/out";
  ExpectFailure(kErrorCreateFolder, out_);
}

TEST_F(AndroidToAndroidTest, RunsFromTheHostProgram) {
  RunSql(database_, InsertMedia("ann@s", "Media/WhatsApp Images/1.jpg"));
  const HostRun run = RunHost({"android-to-android", "--in", in_, "--out", out_});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Media/WhatsApp Images/1.jpg"));
  EXPECT_EQ(run.out, ReadFile(out_ + "/an_update.json") + "\n");
}

}  // namespace
}  // namespace quendal::test
