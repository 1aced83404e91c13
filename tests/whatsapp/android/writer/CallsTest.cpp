#include <map>

#include "common/Protobuf.h"
#include "tests/whatsapp/android/writer/AndroidWriterTest.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;
using AndroidCalls = AndroidWriterTest;

enum Outcome { kAnswered, kMissed, kFailed, kDeclined };

struct IosCall {
  Outcome outcome = kAnswered;
  bool is_video = false;
  bool is_group = false;
  std::map<std::string, Outcome> participants;

  operator Bytes() const {
    protobuf::Writer record, details;
    record.AddVarint(1, is_video)
        .AddVarint(2, outcome)
        .AddVarint(3, /*seconds*/ 75)
        .AddVarint(4, 0);
    for (const auto& [jid, answer] : participants) {
      record.AddBytes(5, protobuf::Writer().AddText(1, jid).AddVarint(2, answer).bytes());
    }
    details.AddBytes(1, record.bytes()).AddVarint(2, 0).AddVarint(3, 0).AddVarint(4, is_group);
    return protobuf::Writer().AddBytes(87, details.bytes()).Take();
  }
};

TEST_F(AndroidCalls, ACallMessageLinksToItsEntryInTheCallLog) {
  Add({.type = kIosCall, .metadata = IosCall{.is_video = true}});
  Add({.type = kIosCall, .from_me = true, .metadata = IosCall{.outcome = kDeclined}});
  Add({.chat = kTeamChat,
       .type = kIosCall,
       .metadata = IosCall{kMissed, false, true, {{kBo, kMissed}, {kCy, kAnswered}}}});
  Add({.chat = kTeamChat, .type = kIosCall, .metadata = IosCall{kFailed, false, true}});
  Convert();

  EXPECT_THAT(
      Rows("SELECT message_type, " + UserOf("jid_row_id") + ", " + UserOf("group_jid_row_id") +
           R"(, c.from_me, call_id, transaction_id, c.timestamp,
                     video_call, duration, call_result
                   FROM message m JOIN message_call_log ON message_row_id = m._id
                   JOIN call_log c ON c._id = call_log_row_id)"),
      ElementsAre("90|1|-|0|call:K1|-1|1578307201000|1|75|5",
                  "90|1|-|1|call:K2|-1|1578307202000|0|75|4",
                  "90|2|9|0|call:K3|-1|1578307203000|0|75|2",
                  "90|15550100000|9|0|call:K4|-1|1578307204000|0|75|2"));
  EXPECT_THAT(Rows("SELECT call_log_row_id, " + UserOf("jid_row_id") +
                   ", call_result FROM call_log_participant_v2"),
              ElementsAre("3|3|5"));
}

TEST_F(AndroidCalls, ARepeatedCallSharesTheFirstEntryAndAHiddenChatsCallStaysUnlinked) {
  const Bytes call = IosCall{kAnswered, false, true, {{kBo, kAnswered}}};
  const Bytes repeat = IosCall{kAnswered, false, true, {{kBo, kAnswered}, {kCy, kAnswered}}};
  Hide(kAnaChat);
  Add({.type = kIosCall, .metadata = IosCall{}});
  Add({.chat = kTeamChat, .type = kIosCall, .member = kBo, .key_id = "C", .metadata = call});
  Add({.chat = kTeamChat, .type = kIosCall, .member = kCy, .key_id = "C", .metadata = repeat});
  // The same message once more, which gets no row.
  Add({.chat = kTeamChat, .type = kIosCall, .member = kCy, .key_id = "C", .metadata = repeat});
  Convert();

  EXPECT_THAT(Rows("SELECT _id, call_id FROM call_log"), ElementsAre("1|call:K1", "2|call:C"));
  EXPECT_THAT(Rows("SELECT * FROM message_call_log"), ElementsAre("2|2", "3|2"));
  EXPECT_THAT(Rows("SELECT call_log_row_id FROM call_log_participant_v2"), ElementsAre("2"));
}

TEST_F(AndroidCalls, AMissedCallIsFiledUnderItsOwnKey) {
  Add({.text = "hello"});
  Add({.text = "anyone?"});
  Add({.type = kIosNotice, .event = 1});
  Add({.chat = kTeamChat, .type = kIosNotice, .event = 4, .text = "caller;a@lid,b@lid,a@lid"});
  Convert();

  EXPECT_THAT(Rows("SELECT _id FROM message"), ElementsAre("1", "2"));
  EXPECT_THAT(Rows("SELECT * FROM missed_call_logs"),
              ElementsAre("1|3|1578307203000|0", "2|4|1578307204000|1"));
  EXPECT_THAT(Rows("SELECT call_logs_row_id, jid, call_result FROM missed_call_log_participant"),
              ElementsAre("2|a@lid|2", "2|b@lid|2"));
}

class AndroidHiddenChat : public AndroidWriterTest {
 protected:
  AndroidHiddenChat() : AndroidWriterTest({{"Paid", 4, {0, 1}}}) {}
};

TEST_F(AndroidHiddenChat, LeavesNoFileAndNoRowButItsCall) {
  Hide(kTeamChat);
  AddWithFile({.chat = kTeamChat, .type = kIosImage, .member = kBo}, "hidden.jpg");
  Add({.chat = kTeamChat, .type = kIosNotice, .event = 4, .text = "caller;a@lid"});
  Add({.chat = kTeamChat, .type = kIosCall, .member = kBo, .metadata = IosCall{}});
  AddWithFile({.type = kIosImage, .key_id = ""}, "keyless.jpg");
  Add({.type = kIosNotice, .event = 1});
  const JobRun run = Convert();

  EXPECT_TRUE(run.json["media_restore"].isNull()) << run.text.value_or("");
  EXPECT_THAT(Rows("SELECT message_row_id FROM missed_call_logs"), ElementsAre("5"));
  EXPECT_THAT(Rows("SELECT * FROM missed_call_log_participant"), testing::IsEmpty());
  EXPECT_THAT(
      Rows("SELECT DISTINCT " + UserOf("group_jid_row_id") + " FROM group_participant_user"),
      ElementsAre("0"));
  EXPECT_THAT(Rows("SELECT jid FROM labeled_jids UNION ALL "
                   "SELECT raw_string FROM labeled_jid JOIN jid ON jid._id = jid_row_id"),
              ElementsAre(kAna, kAna));
  EXPECT_THAT(Rows("SELECT call_id, " + UserOf("group_jid_row_id") + " FROM call_log"),
              ElementsAre("call:K3|-"));
}

}  // namespace
}  // namespace quendal::test
