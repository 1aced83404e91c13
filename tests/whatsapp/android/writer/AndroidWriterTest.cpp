#include "tests/whatsapp/android/writer/AndroidWriterTest.h"

#include "common/Protobuf.h"
#include "common/StringUtil.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "whatsapp/model/DataManager.h"

namespace quendal::test {

using std::to_string;

AndroidWriterTest::AndroidWriterTest(const std::vector<samples::whatsapp::Label>& labels)
    : is_business_(!labels.empty()) {
  chat_store_ = samples::whatsapp::WriteIosBackup(
      {.chats = {{kAna, "Ana"}, {kTeam, "Team", {kBo, kCy}}, {kList, "News"}},
       .labels = labels,
       .is_business = is_business_},
      backup_);
}

int64_t AndroidWriterTest::Add(const IosMessage& message) {
  const int64_t key = ++last_key_;
  if (!message.member.empty()) AddMember(message.chat, message.member);

  SQLite3Wrapper db;
  EXPECT_EQ(db.OpenTarget(chat_store_), 0);
  EXPECT_EQ(db.Execute("PRAGMA synchronous = OFF"), 0);
  EXPECT_EQ(
      db.Execute(R"(INSERT INTO ZWAMESSAGE (Z_PK, ZSORT, ZMESSAGEDATE, ZCHATSESSION, ZMESSAGETYPE,
                      ZGROUPEVENTTYPE, ZISFROMME, ZTEXT, ZTOJID, ZSTANZAID, ZMESSAGESTATUS, ZGROUPMEMBER)
                    VALUES (?1, ?1, ?1 + ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 6,
                      (SELECT Z_PK FROM ZWAGROUPMEMBER WHERE ZCHATSESSION = ?3 AND ZMEMBERJID = ?10)))",
                 {key, kEpoch, message.chat, message.type, message.event, message.from_me,
                  NullIfEmpty(message.text), NullIfEmpty(message.to_jid),
                  message.key_id.value_or("K" + to_string(key)), message.member}),
      0);
  if (message.item.empty() && message.metadata.empty()) return key;

  EXPECT_EQ(db.Execute("INSERT INTO ZWAMEDIAITEM (Z_PK, ZMESSAGE, ZMETADATA) VALUES (?1, ?1, ?2)",
                       {key, message.metadata}),
            0);
  if (!message.item.empty()) {
    EXPECT_EQ(db.Execute("UPDATE ZWAMEDIAITEM SET " + message.item + " WHERE Z_PK = ?", {key}), 0);
  }
  return key;
}

std::string AndroidWriterTest::AddWithFile(IosMessage message, const std::string& name) {
  message.item = Concat("ZFILESIZE = 5, ZMEDIALOCALPATH = 'Media/", name, "'",
                        message.item.empty() ? "" : ", ", message.item);
  Add(message);
  return backup_.AddFile(EditionOf(is_business_).domain, "Message/Media/" + name, "bytes");
}

void AndroidWriterTest::FillPage() {
  const std::string first = to_string(last_key_ + 1);
  last_key_ = MiddleData::DataManager::kPageSize;
  RunSql(chat_store_, Concat("WITH RECURSIVE n(i) AS (SELECT ", first,
                             " UNION ALL SELECT i + 1 FROM n WHERE i < ", to_string(last_key_), R"()
                INSERT INTO ZWAMESSAGE (Z_PK, ZSORT, ZCHATSESSION, ZMESSAGETYPE, ZISFROMME, ZTEXT, ZSTANZAID)
                SELECT i, i, 1, 0, 0, 'filler', 'K' || i FROM n)"));
}

void AndroidWriterTest::AddMember(ChatKey chat, const std::string& jid, bool is_active) {
  const std::string member = Concat(to_string(chat), ", '", jid, "'");
  RunSql(chat_store_,
         Concat("INSERT INTO ZWAGROUPMEMBER (ZCHATSESSION, ZMEMBERJID, ZISACTIVE) SELECT ", member,
                ", ", to_string(is_active), " WHERE (", member,
                ") NOT IN (SELECT ZCHATSESSION, ZMEMBERJID FROM ZWAGROUPMEMBER)"));
}

void AndroidWriterTest::Hide(ChatKey chat, int flag) {
  RunSql(chat_store_, Concat("UPDATE ZWACHATSESSION SET ZHIDDEN = ", to_string(flag),
                             " WHERE Z_PK = ", to_string(chat)));
}

JobRun AndroidWriterTest::TryToConvert() {
  return RunJob({.function = is_business_ ? RestoreWhatsAppBusiness : RestoreWhatsApp,
                 .type = QN_IOS_TO_ANDROID,
                 .resource_folder = samples::ResourceFolder(),
                 .in_folder = backup_.top_folder(),
                 .out_folder = folder_.Folder("out"),
                 .temp_folder = folder_ / "temp",
                 .adb_folder = ""});
}

JobRun AndroidWriterTest::Convert() {
  const JobRun run = TryToConvert();
  EXPECT_EQ(run.code, 0);
  for (const std::string& table :
       Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name GLOB 'message_*'")) {
    EXPECT_THAT(Rows("SELECT message_row_id FROM " + table + " EXCEPT SELECT _id FROM message"),
                testing::IsEmpty())
        << table;
  }
  return run;
}

std::string AndroidWriterTest::UserOf(const std::string& column) {
  return "ifnull((SELECT user FROM jid WHERE jid._id = " + column + "), '-')";
}

Bytes AndroidWriterTest::QuoteOf(std::string_view key_id) {
  constexpr int kQuotedKeyId = 5;
  return protobuf::Writer().AddText(kQuotedKeyId, key_id).Take();
}

}  // namespace quendal::test
