// The older converter as a whole: layouts, batches, result, progress and failures.

#include <algorithm>
#include <filesystem>

#include "common/FileUtil.h"
#include "samples/whatsapp/Generator.h"
#include "tests/support/HostProcess.h"
#include "tests/support/Transcript.h"
#include "tests/whatsapp/older/to_ios/OlderToIosFixture.h"
#include "whatsapp/model/MediaPath.h"
#include "whatsapp/older/model/MWhatsAppData.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;
using namespace samples::whatsapp;
using testing::ElementsAre;
using testing::HasSubstr;

class OlderToIos : public OlderToIosFixture {
 protected:
  static History Photo(bool is_business = false) {
    return {.chats = {{kAda}},
            .messages = {{.key_id = "A", .kind = Kind::kImage, .has_thumbnail = true}},
            .labels = {{"New", 1, {0}}},
            .is_business = is_business};
  }

  void ExpectFailure(int code, const std::string& logged) const {
    const CapturedLog log;
    const JobRun run = RunJob(OlderJob());
    EXPECT_EQ(run.code, code);
    EXPECT_FALSE(run.text);
    EXPECT_THAT(log.text(), HasSubstr(logged));
  }
};

class OlderToIosEachLayout : public OlderToIos,
                             public testing::WithParamInterface<AndroidLayout> {};

INSTANTIATE_TEST_SUITE_P(Layouts, OlderToIosEachLayout,
                         testing::Values(AndroidLayout::kCurrent, AndroidLayout::kOlder));

TEST_P(OlderToIosEachLayout, CarriesEveryMessageOverSeveralBatches) {
  const History history = Generate({.messages = 10'300});
  // The older layout's calls are all missed ones, which have neither direction nor sender on iOS.
  const bool is_older = GetParam() == Layout::kOlder;
  Given(history, GetParam(), is_older ? "DELETE FROM messages WHERE media_wa_type = '10'" : "");
  const auto before = Snapshot(in_);

  const JobRun run = Converted();

  EXPECT_TRUE(SameMessages(ReadIosTranscript(store()), is_older
                                                           ? TranscriptOf(history, {Kind::kCall})
                                                           : TranscriptOf(history)));
  EXPECT_EQ(Snapshot(in_), before);
  EXPECT_FALSE(fs::exists(store() + "-wal"));
  EXPECT_GT(SelectInt(store(), "SELECT count(*) FROM ZWAMESSAGE"), 10'000);
  EXPECT_THAT(Stored(R"(
      SELECT DISTINCT ZMESSAGECOUNTER = n AND ZLASTMESSAGE = last AND sorted = n AND marked = last
      FROM ZWACHATSESSION JOIN (
        SELECT ZCHATSESSION, count(*) n, max(Z_PK) last, max(ZSORT) sorted,
            sum(Z_PK * (ZLASTSESSION NOT NULL)) marked FROM ZWAMESSAGE GROUP BY 1)
      ON Z_PK = ZCHATSESSION)"),
              ElementsAre("1"));

  Lines listed;
  for (const Json::Value& item : run.json) {
    if (item["ios_type"] != 0) continue;
    listed.push_back(item["ios_device_path"].asString());
    EXPECT_TRUE(item["an_device_path"].asString().starts_with("Media/WhatsApp") ||
                fs::exists(item["local_path"].asString()));
  }
  std::ranges::sort(listed);
  EXPECT_EQ(listed, Stored(R"(
      SELECT 'Message/' || ZMEDIALOCALPATH FROM ZWAMEDIAITEM WHERE ZMEDIALOCALPATH NOT NULL UNION
      SELECT 'Message/' || ZXMPPTHUMBPATH FROM ZWAMEDIAITEM WHERE ZXMPPTHUMBPATH NOT NULL UNION
      SELECT 'ChatStorage.sqlite-wal' ORDER BY 1)"));
}

TEST_P(OlderToIosEachLayout, DoesWithoutTheParticipantHash) {
  Given(Photo(), GetParam(),
        Concat("ALTER TABLE ", GetParam() == Layout::kOlder ? "messages" : "message",
               " DROP COLUMN participant_hash"));
  const CapturedLog log;
  Converted();
  EXPECT_THAT(Messages("ZSTANZAID"), ElementsAre("A"));
  EXPECT_THAT(log.text(), Not(HasSubstr("Not carried over")));
}

// The copies of a broadcast share their key id, each in the chat of its recipient.
TEST_P(OlderToIosEachLayout, GivesEachCopyOfABroadcastItsOwnPictures) {
  const bool is_older = GetParam() == Layout::kOlder;
  std::vector<Message> messages;
  for (size_t chat : {0, 1}) {
    messages.push_back({.chat = chat, .key_id = "K", .kind = Kind::kImage, .has_thumbnail = true});
    if (is_older) messages.push_back({.chat = chat, .key_id = "P", .text = "a"});
  }
  Given({.chats = {{kAda}, {kBen}}, .messages = messages}, GetParam(),
        is_older ? "UPDATE message_thumbnails SET thumbnail = "
                   "CAST(x'FFD8FFE0' || key_remote_jid AS BLOB);"
                   "UPDATE messages SET media_name = 'Page', "
                   "thumb_image = CAST(x'FFD8FFE0' || key_remote_jid AS BLOB) WHERE key_id = 'P'"
                 : "UPDATE message_thumbnail SET thumbnail = CAST(x'FFD8FFE0' || (SELECT "
                   "raw_string FROM message m JOIN chat c ON c._id = m.chat_row_id JOIN jid ON "
                   "jid._id = c.jid_row_id WHERE m._id = message_row_id) AS BLOB)");
  const JobRun run = Converted();
  ExpectThumbnailsOfTheirOwnChats(
      run, messages.size(), [](const std::string& chat) { return "\xFF\xD8\xFF\xE0" + chat; });
  EXPECT_EQ(fs::exists(out_ + "/P-2.thumb"), is_older);
}

TEST_F(OlderToIos, CountsWhatItLeavesOut) {
  const auto text = [](size_t i) { return Message{.key_id = std::to_string(i), .text = "Hi"}; };
  Given({.chats = {{kAda}}, .messages = {7, text}}, Layout::kOlder, R"(
      UPDATE messages SET key_remote_jid = 'status@broadcast' WHERE key_id IN ('0', '1');
      UPDATE messages SET key_remote_jid = 'unlisted@g.us' WHERE key_id = '2';
      UPDATE messages SET timestamp = 0 WHERE key_id = '3';
      UPDATE messages SET media_size = 8 WHERE key_id = '4';
      UPDATE messages SET media_size = 14 WHERE key_id = '5';
      UPDATE messages SET media_wa_type = '1' WHERE key_id = '6')");
  const CapturedLog log;
  Converted();
  EXPECT_THAT(log.text(),
              HasSubstr("Not carried over: group events that name no member: 1; media files whose "
                        "path is unknown: 1; messages of chats that are not in the chat list: 1; "
                        "messages without a time: 1; notices that iOS does not have: 1; "
                        "status updates: 2"));
}

// A folder by a thumbnail's name, or a link preview's key id that would lead out of the folder,
// takes that picture from its message, and the log counts it.
TEST_F(OlderToIos, GoesOnWithoutAThumbnailItCannotWriteAndCountsIt) {
  Given({.chats = {{kAda}},
         .messages = {{.key_id = "A", .kind = Kind::kImage, .has_thumbnail = true},
                      {.key_id = "a/b", .text = "a"}}},
        Layout::kOlder,
        "UPDATE messages SET media_name = 'Page', thumb_image = x'FFD8FFE0' WHERE key_id = 'a/b'");
  fs::create_directory(out_ + "/0.thumb");
  const CapturedLog log;
  ASSERT_EQ(RunJob(OlderJob()).code, kOk);
  EXPECT_THAT(log.text(), HasSubstr("Not carried over: thumbnails that cannot be written: 2"));
  EXPECT_EQ(SelectInt(store(), "SELECT count(*) FROM ZWAMEDIAITEM WHERE ZXMPPTHUMBPATH NOT NULL"),
            0);
}

TEST_F(OlderToIos, ListsTheContainerAndEachFolderFirstAndReportsItsProgress) {
  Given(Photo(), Layout::kCurrent, "UPDATE message_media SET file_path = 'Media/PTT-1'");
  const JobRun run = Converted();

  const std::string folder = Concat("Message/Media/", kAda);
  const std::string file = MediaAnDevPathToIOSDevPath("Media/PTT-1mp3", kAda);
  ASSERT_EQ(run.json.size(), 9);
  EXPECT_EQ(run.json[0]["ios_device_path"], "");
  EXPECT_EQ(run.json[3]["ios_device_path"], folder);
  EXPECT_EQ(run.json[6]["ios_device_path"], "Message/" + file);
  EXPECT_EQ(run.json[6]["an_device_path"], "Media/PTT-1");
  EXPECT_EQ(run.json[7]["ios_device_path"],
            "Message/" + file.substr(0, file.size() - 4) + ".thumb");
  EXPECT_EQ(run.json[7]["local_path"], out_ + "/0.thumb");
  EXPECT_EQ(run.json[8]["local_path"], store() + "-empty-wal");
  EXPECT_EQ(run.json[8]["ios_domain"], kWhatsAppDomain);

  EXPECT_THAT(run.Progress(),
              ElementsAre(0, 5, 5, 28, 30, 70, 72, 74, 75, 85, 85, 86, 87, 88, 89, 90, 100));
  EXPECT_EQ(run.reports.front().kind, 0);
  EXPECT_EQ(run.reports.back().kind, 2);
}

TEST_F(OlderToIos, ReadsTheCurrentLayoutWhenTheOlderTableHoldsNoHistory) {
  Given(Photo(), Layout::kCurrent,
        "CREATE TABLE messages (timestamp); INSERT INTO messages VALUES (0), (NULL)");
  Converted();
  EXPECT_THAT(Messages("ZSTANZAID"), ElementsAre("A"));
}

TEST_F(OlderToIos, PrefersTheOlderTableWhenItHoldsAHistory) {
  Given(Photo(), Layout::kOlder, "CREATE TABLE message (_id)");
  Converted();
  EXPECT_THAT(Messages("ZSTANZAID"), ElementsAre("A"));
}

TEST_F(OlderToIos, KeepsTheSessionsWhenTheLastBatchHasNoChat) {
  Given(Photo(), Layout::kOlder);
  PutBatchBefore(3);
  Converted();
  EXPECT_THAT(Stored("SELECT ZCONTACTJID FROM ZWACHATSESSION"), ElementsAre(kAda));
}

TEST_F(OlderToIos, LeavesNothingOfAnEarlierRun) {
  Given(Photo(/*is_business=*/true), Layout::kOlder);
  Converted();
  EXPECT_THAT(Stored("SELECT Z_VERSION, Z_UUID, substr(Z_PLIST, 1, 6) = CAST('bplist' AS BLOB) "
                     "FROM Z_METADATA"),
              ElementsAre("1|21D23562-5902-4821-AC54-96D783836D9A|1"));

  is_business_ = false;
  Converted();
  EXPECT_FALSE(is_whatsapp_business);
  EXPECT_THAT(Messages("m.Z_PK, ZSORT, i.Z_PK"), ElementsAre("1|1|1"));
  EXPECT_THAT(Stored("SELECT * FROM Z_METADATA"), ElementsAre());

  is_business_ = true;
  RunSql(source_, "DELETE FROM messages; DROP TABLE labels; DROP TABLE labeled_jids");
  EXPECT_EQ(Converted().json.size(), 2);
  EXPECT_THAT(Messages("m.Z_PK"), ElementsAre());
  EXPECT_THAT(Stored("SELECT Z_PK, Z_OPT, ZCONTACTJID, ZPARTNERNAME, ZSESSIONTYPE, ZFLAGS, "
                     "ZSPOTLIGHTSTATUS, ZLASTMESSAGE FROM ZWACHATSESSION"),
              ElementsAre("1|2|0@status|WhatsApp|3|256|-5|0"));
  EXPECT_FALSE(fs::exists(out_ + "/" + ios_whatsapp_business_label_db));
}

TEST_F(OlderToIos, StopsAtAnyReportWithoutAResult) {
  Given(Photo(/*is_business=*/true), Layout::kOlder);
  const size_t reports = Converted().reports.size();
  for (size_t report = 1; report < reports; ++report) {
    const JobRun run = RunJobAndStopAt(OlderJob(), report);
    EXPECT_EQ(run.code, kErrorStopped) << report;
    EXPECT_FALSE(run.text);
    EXPECT_EQ(gWhatsAppData.progress, nullptr);
  }
}

TEST_F(OlderToIos, SaysWhatIsWrongWithItsInput) {
  ExpectFailure(kErrorNotFound, "msgstore.db) not found.");
  EXPECT_TRUE(fs::is_empty(out_));

  Given(Photo(), Layout::kOlder, "ALTER TABLE messages DROP COLUMN starred");
  ExpectFailure(kErrorPrepare, "no such column: starred");
  RunSql(source_, "DROP TABLE group_participant_user");
  ExpectFailure(kErrorPrepare, "no such table: group_participant_user");
  PutFile(source_, std::string(4096, 'x'));
  ExpectFailure(kErrorPrepare, "file is not a database");
  out_.clear();
  ExpectFailure(kErrorArgument, "is not given");
}

TEST_F(OlderToIos, FailsWhenAFileCannotBeWritten) {
  Given(Photo(/*is_business=*/true), Layout::kOlder);
  const std::tuple<std::string, int, const char*> blocked[] = {
      {store(), kErrorExecute, "Is a directory"},
      {out_ + "/" + ios_whatsapp_business_label_db, kErrorExecute, "Is a directory"},
      {store() + "-empty-wal", kErrorCreateWal, "open file failed"},
  };
  for (const auto& [path, code, logged] : blocked) {
    fs::remove_all(path);
    PutFile(path + "/in the way", "");
    ExpectFailure(code, logged);
    fs::remove_all(path);
  }

  // A thumbnail larger than a file may grow is cut short, while the stores are smaller.
  constexpr int64_t kLargest = 4 << 20;
  RunSql(source_, "UPDATE message_thumbnails SET thumbnail = zeroblob(" +
                      std::to_string(2 * kLargest) + ")");
  EXPECT_TRUE(HoldsWhereFilesStopAt(kLargest, [&] {
    const CapturedLog log;
    return RunJob(OlderJob()).code == kErrorWrite && Contains(log.text(), "write file failed");
  }));
}

TEST_F(OlderToIos, FailsWhenALateStepCannotWrite) {
  Given(Photo());
  const std::pair<const char*, int> refusals[] = {{"INSERT ON ZWAPROFILEPICTUREITEM", kErrorWrite},
                                                  {"UPDATE ON ZWACHATSESSION", kErrorUpdate}};
  for (const auto& [change, code] : refusals) {
    constexpr size_t kAfterMessages = 6;
    const std::string trigger = RefusingTrigger(change);
    const JobRun run = RunJob(OlderJob(), [&](size_t report) {
      if (report == kAfterMessages) RunSql(UnfinishedPath(store()), trigger);
    });
    EXPECT_EQ(run.code, code);
    EXPECT_FALSE(run.text);
  }
}

TEST_F(OlderToIos, LetsNoExceptionOut) {
  Given(Photo());
  char* result = nullptr;
  int length = 0;
  const RestoreProgressManager throws_at_the_end([](int kind, const char*, int) {
    if (kind == kReportLast) throw std::runtime_error("from the host");
  });
  EXPECT_EQ(WhatsAppAndroidToIOSEx(in_, out_, result, length, throws_at_the_end), kErrorException);
  EXPECT_EQ(result, nullptr);
}

TEST_F(OlderToIos, RunsFromTheHostProgram) {
  Given(Photo(/*is_business=*/true));
  const HostRun run = RunHost({"older-android-to-ios", "--business", "--in", in_, "--out", out_});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_THAT(run.out, HasSubstr(kWhatsAppBusinessDomain));
  EXPECT_THAT(Messages("ZSTANZAID"), ElementsAre("A"));
}

}  // namespace
}  // namespace quendal::test
