// The job as a whole: its inputs, pages, thumbnails, clean-up, progress and failures.

#include <filesystem>

#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "samples/whatsapp/Content.h"
#include "samples/whatsapp/Generator.h"
#include "sqlite/Sqlite3Wrapper.h"
#include "tests/support/StoreChecks.h"
#include "tests/support/Transcript.h"
#include "tests/whatsapp/convert/AndroidToIosFixture.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;
using namespace samples::whatsapp;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr char kAda[] = "15550100001@s.whatsapp.net";
constexpr char kBen[] = "15550100002@s.whatsapp.net";

Message Picture(std::string key_id) {
  return {.key_id = std::move(key_id), .kind = Kind::kImage, .has_thumbnail = true};
}

History Greeting(bool is_business = false) {
  return {.chats = {{kAda}},
          .messages = {{.key_id = "A", .text = "Hello"}},
          .is_business = is_business};
}

class AndroidToIos : public AndroidToIosFixture {};

class AndroidToIosEveryWay : public AndroidToIosFixture,
                             public testing::WithParamInterface<std::tuple<AndroidLayout, bool>> {
 protected:
  AndroidToIosEveryWay() { Given(history_, layout_); }

  const Layout layout_ = std::get<Layout>(GetParam());
  const History history_ = Generate({.messages = 400, .is_business = std::get<bool>(GetParam())});
};

INSTANTIATE_TEST_SUITE_P(LayoutsAndEditions, AndroidToIosEveryWay,
                         testing::Combine(testing::Values(AndroidLayout::kCurrent,
                                                          AndroidLayout::kOlder),
                                          testing::Bool()));

// The older layout's calls are all missed ones, which have neither direction nor sender on iOS.
Transcript WithoutCalls(Transcript transcript, const History& history) {
  for (size_t i = 0; i < history.messages.size(); ++i) {
    const Message message = history.messages[i];
    if (message.kind != Kind::kCall) continue;
    EXPECT_EQ(std::erase_if(transcript, [&](auto& line) { return line.key_id == message.key_id; }),
              1);
  }
  return transcript;
}

TEST_P(AndroidToIosEveryWay, CarriesEveryMessageAndLeavesTheSourceAlone) {
  const auto before = Snapshot(in_);
  const JobRun run = Convert();
  ASSERT_EQ(run.code, kOk);

  if (layout_ == Layout::kCurrent) {
    EXPECT_TRUE(SameMessages(ReadIosTranscript(store()), TranscriptOf(history_)));
  } else {
    EXPECT_TRUE(SameMessages(WithoutCalls(ReadIosTranscript(store()), history_),
                             TranscriptOf(history_, {Kind::kCall})));
  }
  EXPECT_TRUE(IsSoundChatStore(store()));
  EXPECT_EQ(Snapshot(in_), before);
  EXPECT_FALSE(fs::exists(store() + "-wal"));
  EXPECT_THAT(Stored("SELECT name FROM sqlite_master WHERE type != 'table'"), ElementsAre());
  EXPECT_EQ(fs::exists(out_ + "/" + ios_whatsapp_business_label_db), history_.is_business);
  EXPECT_EQ(fs::exists(out_ + "/" + EditionOf(is_business_).call_history_db),
            layout_ == Layout::kCurrent);

  // The list has every file that the database names, and says where to get it.
  Lines listed;
  for (const Json::Value& item : run.json) {
    if (item["ios_type"] != 0) continue;
    listed.push_back(item["ios_device_path"].asString());
    EXPECT_TRUE(item["an_device_path"].asString().starts_with("Media/WhatsApp") ||
                fs::exists(item["local_path"].asString()));
  }
  const Lines named = Stored(
      "SELECT 'Message/' || ZMEDIALOCALPATH FROM ZWAMEDIAITEM WHERE ZMEDIALOCALPATH NOT NULL UNION "
      "SELECT 'Message/' || ZXMPPTHUMBPATH FROM ZWAMEDIAITEM WHERE ZXMPPTHUMBPATH NOT NULL");
  EXPECT_GT(named.size(), 50);
  EXPECT_THAT(listed, testing::UnorderedElementsAreArray(named));
}

TEST_P(AndroidToIosEveryWay, ConvertsTheSameAcrossAPageBoundary) {
  ASSERT_EQ(Convert().code, kOk);
  const Transcript from_one_page = ReadIosTranscript(store());

  // Rows without a time are skipped, but take up the first page to the middle of the history.
  const char* table = layout_ == Layout::kCurrent
                          ? "message (_id, chat_row_id, from_me, key_id)"
                          : "messages (_id, key_remote_jid, status, key_id)";
  RunSql(source_, Concat("WITH n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 99800) "
                         "INSERT INTO ",
                         table, " SELECT -i, 1, 0, i FROM n"));
  out_ = folder_.Folder("second");
  const JobRun run = Convert();
  ASSERT_EQ(run.code, kOk);
  EXPECT_TRUE(SameMessages(ReadIosTranscript(store()), from_one_page));
  EXPECT_TRUE(IsSoundChatStore(store()));
  EXPECT_THAT(run.Progress(),
              testing::Contains(testing::DoubleNear(35 + 30.0 * 199 / 100201, 1e-9)));
}

TEST_F(AndroidToIos, ConvertsASingleFileAndNeverOneLeftByAnEarlierJob) {
  const std::string temp = folder_.Folder("temp");
  WriteAndroidAppData(Generate(), temp);
  Given(Greeting());
  Job single = job();
  single.in_folder = folder_ / "missing.db";
  single.temp_folder = temp;
  EXPECT_EQ(RunJob(single).code, kErrorNotFound);

  single.in_folder = folder_.Folder("phone") + "/chats.db";
  fs::rename(source_, *single.in_folder);
  ASSERT_EQ(RunJob(single).code, kOk);
  EXPECT_THAT(Messages("ZTEXT"), ElementsAre("Hello"));

  single.temp_folder.reset();
  EXPECT_EQ(RunJob(single).code, kErrorNotFound);
}

// A database named by itself is read with what lies beside it, its journals too: the job writes
// into neither that folder nor the folder that a link by that name leads to.
TEST_F(AndroidToIos, NeverWritesBesideASingleFile) {
  for (const bool is_business : {false, true}) {
    SCOPED_TRACE(is_business);
    const std::string edition = is_business ? "business" : "personal";
    in_ = folder_.Folder(edition + " in");
    out_ = folder_.Folder(edition + " out");
    Given(Greeting(is_business));
    const std::string phone = folder_.Folder(edition + " phone");
    const std::string database = phone + "/msgstore.db";
    fs::rename(source_, database);
    // Files of the phone by the names of what the job writes.
    PutFile(phone + "/0.thumb", "the phone's");
    PutFile(UnfinishedPath(phone + "/" + EditionOf(is_business).chat_db), "the phone's");
    const std::string link = folder_.Folder(edition + " link") + "/msgstore.db";
    fs::create_symlink(database, link);
    const std::string elsewhere = folder_.Folder(edition + " elsewhere");
    const auto before = Snapshot(phone);

    const std::vector<std::tuple<std::string, std::string, std::string>> refused = {
        {database, phone, elsewhere},
        {database, elsewhere, phone},
        {database, phone + "/below", elsewhere},
        {database, elsewhere, phone + "/below"},
        {link, phone, elsewhere},
        {link, elsewhere, phone},
    };
    for (const auto& [in, out, temp] : refused) {
      SCOPED_TRACE(out + " " + temp);
      Job single = job();
      single.in_folder = in;
      single.out_folder = out;
      single.temp_folder = temp;
      EXPECT_EQ(RunJob(single).code, kErrorArgument);
      EXPECT_EQ(Snapshot(phone), before);
      EXPECT_THAT(Snapshot(elsewhere), testing::IsEmpty());
    }

    // A link where the copy's folder goes leads nowhere the job writes.
    fs::create_symlink(phone, elsewhere + "/apps");
    Job single = job();
    single.in_folder = link;
    single.temp_folder = elsewhere;
    ASSERT_EQ(RunJob(single).code, kOk);
    EXPECT_THAT(Messages("ZTEXT"), ElementsAre("Hello"));
    EXPECT_EQ(Snapshot(phone), before);
    EXPECT_FALSE(fs::is_symlink(elsewhere + "/apps"));
  }
}

TEST_F(AndroidToIos, ReadsTheOlderTableBesideANewOneThatHoldsNoMessage) {
  int round = 0;
  for (const bool is_business : {false, true}) {
    for (const char* rows : {"", "INSERT INTO message VALUES (1, -1, '-1')"}) {
      in_ = folder_.Folder("in" + std::to_string(++round));
      out_ = folder_.Folder("out" + std::to_string(round));
      Given(Greeting(is_business), Layout::kOlder,
            Concat("CREATE TABLE message (_id, chat_row_id, key_id TEXT);", rows));
      ASSERT_EQ(Convert().code, kOk);
      EXPECT_THAT(Messages("ZTEXT"), ElementsAre("Hello"));
    }
  }
}

TEST_F(AndroidToIos, ReportsItsProgressAndSavesUsableThumbnailsInOrder) {
  const Message first = Picture("A"), third = Picture("C");
  Given({.chats = {{kAda}}, .messages = {first, Picture("B"), third}}, Layout::kCurrent,
        "UPDATE message_thumbnail SET thumbnail = NULL WHERE message_row_id = 3;"
        "INSERT INTO message_thumbnail VALUES (99, x'01')");
  const JobRun run = Convert();
  ASSERT_EQ(run.code, kOk);
  EXPECT_THAT(run.Progress(), ElementsAre(7.75, 7.75, 13.5, 13.5, 1, 2, 30, 34, 35, 35, 57.5, 75,
                                          80, 85, 88, 90, 92, 95, 100));
  EXPECT_EQ(ReadFile(out_ + "/0.thumb"), ThumbnailOf(first));
  EXPECT_EQ(ReadFile(out_ + "/1.thumb"), ThumbnailOf(third));
  EXPECT_THAT(Messages("ZXMPPTHUMBPATH = substr(ZMEDIALOCALPATH, 1, length(ZMEDIALOCALPATH) - 8) "
                       "|| '.thumb'"),
              ElementsAre("1", "NULL", "1"));
}

TEST_F(AndroidToIos, GoesOnWithoutAThumbnailItCannotOpenAndSaysSoButNotAfterOneItCannotWrite) {
  Given({.chats = {{kAda}}, .messages = {Picture("A"), Picture("B")}});
  fs::create_directory(out_ + "/0.thumb");
  const CapturedLog log;
  ASSERT_EQ(Convert().code, kOk);
  EXPECT_THAT(log.text(), HasSubstr("open file failed: " + out_ + "/0.thumb"));
  EXPECT_THAT(log.text(), HasSubstr("Not carried over: thumbnails that cannot be written: 1"));
  EXPECT_THAT(Messages("ZXMPPTHUMBPATH NOT NULL"), ElementsAre("0", "1"));

  // A thumbnail larger than a file may grow is cut short, while the stores are smaller.
  out_ = folder_.Folder("full");
  constexpr int64_t kLargest = 4 << 20;
  RunSql(source_,
         "UPDATE message_thumbnail SET thumbnail = zeroblob(" + std::to_string(2 * kLargest) + ")");
  EXPECT_TRUE(HoldsWhereFilesStopAt(kLargest, [&] { return Convert().code == kErrorWrite; }));
}

// The copies of a broadcast share their key id, each in the chat of its recipient.
TEST_F(AndroidToIos, GivesEachCopyOfABroadcastItsOwnThumbnail) {
  int round = 0;
  for (const Layout layout : {Layout::kCurrent, Layout::kOlder}) {
    for (const bool is_business : {false, true}) {
      in_ = folder_.Folder("in" + std::to_string(++round));
      out_ = folder_.Folder("out" + std::to_string(round));
      Message copy = Picture("K");
      copy.chat = 1;
      Given(
          {.chats = {{kAda}, {kBen}}, .messages = {Picture("K"), copy}, .is_business = is_business},
          layout,
          layout == Layout::kCurrent
              ? "UPDATE message_thumbnail SET thumbnail = CAST('of ' || (SELECT raw_string "
                "FROM message m JOIN chat c ON c._id = m.chat_row_id JOIN jid ON jid._id = "
                "c.jid_row_id WHERE m._id = message_row_id) AS BLOB)"
              : "UPDATE message_thumbnails SET thumbnail = CAST('of ' || key_remote_jid AS BLOB)");
      const JobRun run = Convert();
      ASSERT_EQ(run.code, kOk);
      ExpectThumbnailsOfTheirOwnChats(run, 2, [](const std::string& chat) { return "of " + chat; });
    }
  }
}

TEST_F(AndroidToIos, GivesEachCopyOfABroadcastItsOwnPreviewPicture) {
  for (const bool is_business : {false, true}) {
    in_ = folder_.Folder(is_business ? "in-business" : "in");
    out_ = folder_.Folder(is_business ? "out-business" : "out");
    Given({.chats = {{kAda}, {kBen}},
           .messages = {{.key_id = "K", .text = "a"}, {.chat = 1, .key_id = "K", .text = "a"}},
           .is_business = is_business},
          Layout::kOlder,
          "UPDATE messages SET media_name = 'Page', "
          "thumb_image = CAST(x'FFD8FFE0' || key_remote_jid AS BLOB)");
    const JobRun run = Convert();
    ASSERT_EQ(run.code, kOk);
    const auto picture_of = [](const std::string& chat) { return "\xFF\xD8\xFF\xE0" + chat; };
    ExpectThumbnailsOfTheirOwnChats(run, 2, picture_of);
    EXPECT_EQ(ReadFile(out_ + "/K.thumb"), picture_of(kAda));
    EXPECT_EQ(ReadFile(out_ + "/K-2.thumb"), picture_of(kBen));
    EXPECT_THAT(Stored("SELECT count(*) FROM ZWAMESSAGEDATAITEM d JOIN ZWAMESSAGE m ON "
                       "m.Z_PK = d.ZMESSAGE JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM "
                       "WHERE d.ZTHUMBNAILPATH = i.ZXMPPTHUMBPATH"),
                ElementsAre("2"));
  }
}

TEST_F(AndroidToIos, ReadsATextStoredAsABlob) {
  for (const auto& [layout, change] :
       {std::pair(Layout::kCurrent, "UPDATE message SET text_data = CAST(text_data AS BLOB)"),
        {Layout::kOlder, "UPDATE messages SET data = CAST(data AS BLOB)"}}) {
    const std::string name = layout == Layout::kCurrent ? "current" : "older";
    in_ = folder_.Folder(name);
    out_ = folder_.Folder(name + " out");
    Given(Greeting(), layout, change);
    ASSERT_EQ(Convert().code, kOk);
    EXPECT_THAT(Messages("ZTEXT, typeof(ZTEXT)"), ElementsAre("Hello|text"));
  }
}

TEST_F(AndroidToIos, StoresEveryTextAsValidUtf8AndValidTextAsItIs) {
  ExpectValidTextsFromEachLayout([&] { return Convert().code; });
}

TEST_F(AndroidToIos, DeletesEmptyTextsAndTiesEachChatToItsLastMessage) {
  const int64_t time = 978'307'200;
  Given({.chats = {{kAda}, {kBen}},
         .messages = {{.key_id = "latest", .text = "a", .time = time + 9},
                      {.key_id = "last", .text = "b", .time = time + 5},
                      {.key_id = "last", .text = "b again", .time = time + 6},
                      {.key_id = "empty", .time = time + 20},
                      {.chat = 1, .key_id = "only", .time = time + 30}}});
  ASSERT_EQ(Convert().code, kOk);
  EXPECT_THAT(Messages("m.Z_PK, ZSTANZAID, ZLASTSESSION"),
              ElementsAre("1|latest|NULL", "2|last|1"));
  EXPECT_THAT(Stored("SELECT ZMESSAGE FROM ZWAMEDIAITEM"), ElementsAre("1", "2"));
  EXPECT_THAT(Stored("SELECT ZLASTMESSAGE, ZLASTMESSAGEDATE FROM ZWACHATSESSION ORDER BY Z_PK"),
              ElementsAre("2|9", "0|30"));
}

TEST_F(AndroidToIos, StopsAtAnyReportButTheLast) {
  Given({.chats = {{kAda}}, .messages = {Picture("A"), Picture("B")}});
  const size_t reports = Convert().reports.size();
  for (size_t report = 1; report < reports; ++report) {
    out_ = folder_.Folder("stopped" + std::to_string(report));
    const JobRun run = RunJobAndStopAt(job(), report);
    EXPECT_EQ(run.code, kErrorStopped) << report;
    EXPECT_EQ(run.text, std::nullopt);
  }
}

TEST_F(AndroidToIos, FailsLoudlyOnASourceThatLacksWhatItNeeds) {
  const struct {
    Layout layout;
    const char* damage;
    const char* log;
  } cases[] = {
      {Layout::kCurrent, "DROP TABLE chat", "no such table: chat"},
      {Layout::kCurrent, "ALTER TABLE jid RENAME raw_string TO raw", "no such column"},
      {Layout::kCurrent, "ALTER TABLE chat DROP archived", "Prepare failed after fallback"},
      {Layout::kCurrent, "DROP TABLE group_participant_user", "Get Group User Part Two failed."},
      {Layout::kCurrent, "DROP TABLE labels", "Get Labesl failed."},
      {Layout::kCurrent, "DROP TABLE message_system", "Parser message failed."},
      {Layout::kCurrent, "ALTER TABLE message_media DROP file_path", "media.file_path"},
      {Layout::kOlder, "DROP TABLE jid", "[_GetAnJid]"},
      {Layout::kOlder, "DROP TABLE messages", "no such table: messages"},
      {Layout::kOlder, "DROP TABLE message_thumbnails", "Get Thumb File failed."},
  };
  for (const auto& [layout, damage, expected_log] : cases) {
    SCOPED_TRACE(damage);
    in_ = folder_.Folder(Concat("in ", damage));
    out_ = folder_.Folder(Concat("out ", damage));
    Given(Greeting(/*is_business=*/true), layout, damage);
    const CapturedLog log;
    EXPECT_EQ(Convert().code, kErrorPrepare);
    EXPECT_THAT(log.text(), HasSubstr(expected_log));
  }
}

TEST_F(AndroidToIos, FailsOnMissingFoldersAndAnExistingTarget) {
  EXPECT_EQ(Convert().code, kErrorNotFound);
  Given(Greeting());
  ASSERT_EQ(Convert().code, kOk);
  EXPECT_EQ(Convert().code, kErrorExecute);
  EXPECT_THAT(Messages("ZTEXT"), ElementsAre("Hello"));
  out_ = folder_ / "missing";
  EXPECT_EQ(Convert().code, kErrorOpenDatabase);
}

// Another history's thumbnails would replace those of the result, which points at them.
TEST_F(AndroidToIos, RefusesAnEarlierResultBeforeWritingAnything) {
  const std::string temp = folder_.Folder("temp");
  Given({.chats = {{kAda}}, .messages = {Picture("A"), {.key_id = "B", .kind = Kind::kCall}}});
  Job single = job();
  single.in_folder = folder_.Folder("phone") + "/chats.db";
  single.temp_folder = temp;
  fs::rename(source_, *single.in_folder);
  ASSERT_EQ(RunJob(single).code, kOk);
  ASSERT_TRUE(fs::exists(out_ + "/" + kWhatsApp.call_history_db));

  const auto result = Stamps(out_);
  const auto copy = Stamps(temp);
  Given({.chats = {{kBen}}, .messages = {Picture("C")}});
  EXPECT_EQ(Convert().code, kErrorExecute);
  fs::rename(source_, *single.in_folder);
  EXPECT_EQ(RunJob(single).code, kErrorExecute);
  EXPECT_EQ(Stamps(out_), result);
  EXPECT_EQ(Stamps(temp), copy);

  // The chat store takes its name last, so a call store without it is what a run cut between its
  // renames left: the next run replaces it, and leaves none where it has no calls.
  fs::remove(store());
  EXPECT_EQ(RunJob(single).code, kOk);
  EXPECT_THAT(Messages("ZSTANZAID"), ElementsAre("C"));
  EXPECT_FALSE(fs::exists(out_ + "/" + kWhatsApp.call_history_db));
}

// The thumbnails of the two editions bear the same names.
TEST_F(AndroidToIos, RefusesAnEarlierResultOfTheOtherEdition) {
  for (const bool earlier_is_business : {false, true}) {
    SCOPED_TRACE(earlier_is_business ? "business first" : "personal first");
    fs::remove_all(out_);
    fs::create_directories(out_);
    fs::remove_all(in_);
    Given({.chats = {{kAda}}, .messages = {Picture("A")}, .is_business = earlier_is_business});
    ASSERT_EQ(Convert().code, kOk);

    const auto result = Stamps(out_);
    fs::remove_all(in_);
    Given({.chats = {{kBen}}, .messages = {Picture("C")}, .is_business = !earlier_is_business});
    EXPECT_EQ(Convert().code, kErrorExecute);
    EXPECT_EQ(Stamps(out_), result);
  }
}

TEST_F(AndroidToIos, TakesASideTableItCannotReadForAFailure) {
  Given({.chats = {{kAda}}, .messages = {{.key_id = "A", .kind = Kind::kLocation}}},
        Layout::kCurrent,
        "DROP TABLE message_location;"
        "CREATE VIEW message_location AS SELECT 2 message_row_id, abs(1 << 63) latitude, "
        "0 longitude, '' place_name, '' place_address, '' url");
  EXPECT_EQ(Convert().code, kErrorQuery);
}

TEST_F(AndroidToIos, NeedsNoneOfTheOptionalTables) {
  const History history = Generate();
  std::string drops = "ALTER TABLE chat DROP group_type;";
  for (const char* table :
       {"jid_map", "group_participants", "missed_call_logs", "call_log", "call_log_participant_v2",
        "message_media", "message_thumbnail", "message_quoted", "message_location", "message_vcard",
        "message_template", "message_system_chat_participant", "labels"}) {
    drops += Concat("DROP TABLE ", table, ";");
  }
  Given(history, Layout::kCurrent, drops);
  ASSERT_EQ(Convert().code, kOk);
  EXPECT_EQ(ReadIosTranscript(store()).size(), history.messages.size());
}

TEST_F(AndroidToIos, AColumnThatASideTableLacksCostsOnlyThatDetail) {
  Given({.chats = {{kAda}}, .messages = {Picture("A"), {.key_id = "B", .kind = Kind::kLocation}}},
        Layout::kCurrent,
        "ALTER TABLE message_media DROP message_url; ALTER TABLE message_location DROP url");
  ASSERT_EQ(Convert().code, kOk);
  EXPECT_THAT(Messages("ZMEDIALOCALPATH NOT NULL, length(ZMEDIAKEY), ZLATITUDE"),
              ElementsAre("1|34|0.0", "0|NULL|48.8583"));
}

TEST_F(AndroidToIos, CountsWhatItPassesOverInOneWarning) {
  const CapturedLog log;
  Given(Greeting());
  ASSERT_EQ(Convert().code, kOk);
  EXPECT_THAT(log.text(), testing::Not(HasSubstr("Not carried over")));

  in_ = folder_.Folder("lossy");
  out_ = folder_.Folder("lossy-out");
  Given({.chats = {{kAda}, {kBen}, {"status@broadcast"}, {"4@broadcast"}},
         .messages = {{.key_id = "twice", .text = "a"},
                      {.key_id = "twice", .text = "a"},
                      {.key_id = "timeless", .text = "b"},
                      {.key_id = "empty"},
                      Picture("pathless"),
                      {.chat = 1, .key_id = "C", .text = "c"},
                      {.chat = 1, .key_id = "D", .text = "d"},
                      {.chat = 2, .key_id = "E", .text = "e"},
                      {.chat = 3, .key_id = "F", .text = "f"}}},
        Layout::kCurrent,
        "UPDATE message SET timestamp = 0 WHERE key_id = 'timeless';"
        "UPDATE chat SET sort_timestamp = NULL WHERE _id = 2;"
        "DELETE FROM message_media; INSERT INTO call_log (call_id) VALUES ('call:1')");
  ASSERT_EQ(Convert().code, kOk);
  EXPECT_THAT(log.text(),
              HasSubstr("Not carried over: calls without a call message: 1; duplicate messages: 1; "
                        "media files whose path is unknown: 1; "
                        "messages of chats without a sort time: 2; messages of rejected chats: 1; "
                        "messages that are empty or of an unknown type: 1; "
                        "messages without a time: 1; status updates: 1"));
}

TEST_F(AndroidToIos, FailsWhenRowsWouldStayBehindInTheWal) {
  Given(Greeting());
  SQLite3Wrapper reader;
  const JobRun run = RunJob(job(), [&](size_t report) {
    if (report != 2) return;  // The target has just been created.
    ASSERT_EQ(reader.OpenTarget(UnfinishedPath(store()), SQLite3Wrapper::kFail), kOk);
    ASSERT_EQ(reader.Execute("BEGIN; SELECT count(*) FROM ZWAMESSAGE"), kOk);
  });
  EXPECT_EQ(run.Progress().back(), 95);
  EXPECT_EQ(run.code, kErrorExecute);
  EXPECT_EQ(run.text, std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(store()));
}

TEST_F(AndroidToIos, BusinessLogsWhereItsTimeGoes) {
  Given(Greeting(/*is_business=*/true));
  const CapturedLog log;
  ASSERT_EQ(Convert().code, kOk);
  EXPECT_THAT(log.text(), HasSubstr("Protected phase chunk_count=1,"));
  EXPECT_THAT(log.text(),
              testing::ContainsRegex("Parser=[^|]*\\| ParserProtected=[^|]*\\| "
                                     "ConvertProtected=[^|]*\\| Convert=[^|]*\\| Cleanup="));
}

}  // namespace
}  // namespace quendal::test
