#pragma once

#include <gmock/gmock.h>

#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/AndroidMerge.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"

namespace quendal::test {

// A converted history and a phone, both small, for a test to add its own rows to. No jid, chat or
// message has the same id in both.
class AndroidMergeTest : public testing::Test {
 protected:
  using History = samples::whatsapp::History;

  static constexpr char kAda[] = "15550000001@s.whatsapp.net";
  static constexpr char kBo[] = "15550000002@s.whatsapp.net";
  static constexpr char kCy[] = "15550000003@s.whatsapp.net";
  static constexpr char kFamily[] = "120363000000000001@g.us";

  // Chats 1 (Ada) and 2 (the family), with one message each, and 3 (Bo) without any.
  static History Converted() {
    return {.chats = {{kAda, "Ada"}, {kFamily, "Family", {kAda, kBo}}, {kBo, "Bo"}},
            .messages = {{.chat = 0, .key_id = "T1", .text = "Hello"},
                         {.chat = 1, .key_id = "T2", .text = "Dinner?", .sender = kBo}}};
  }

  // Chats 1 (Cy), 2 (Bo), 3 (Ada) and 4 (the family), without messages.
  static History Phone() {
    return {.chats = {{kCy, "Cy"}, {kBo, "Bo"}, {kAda, "Ada"}, {kFamily, "Family", {kAda, kCy}}}};
  }

  void Write(const History& converted = Converted(), const History& phone = Phone()) {
    is_business_ = converted.is_business;
    transfer_ = WriteConvertedToAndroid(converted, folder_ / "out");
    phone_ = WriteAndroidAppData(phone, folder_ / "phone");
  }

  Job MergeJob() const {
    return samples::whatsapp::MergeIntoAndroidJob(folder_ / "phone", folder_ / "out", is_business_);
  }

  // Merges twice, since whatever a test sets up, the second run must find nothing left to add,
  // and change nothing.
  void Merge() const {
    ASSERT_EQ(RunJob(MergeJob()).code, QN_OK);
    const Lines counts = RowCounts();
    const std::string bytes = ReadFile(transfer_);
    ASSERT_EQ(RunJob(MergeJob()).code, QN_OK);
    EXPECT_EQ(RowCounts(), counts);
    EXPECT_TRUE(ReadFile(transfer_) == bytes) << "The second run changed the database.";
    EXPECT_THAT(BrokenReferences(), testing::IsEmpty());
  }

  Lines Merged(const std::string& sql) const { return Select(transfer_, sql); }

  // Pieces of SQL: the row id of a jid, and the jid that a column refers to.
  static std::string Id(const std::string& jid) {
    return "(SELECT _id FROM jid WHERE raw_string = '" + jid + "')";
  }
  static std::string Jid(const std::string& column) {
    return "(SELECT raw_string FROM jid WHERE jid._id = " + column + ")";
  }

  TempFolder folder_;
  std::string transfer_;
  std::string phone_;
  bool is_business_ = false;

 private:
  Lines RowCounts() const {
    Lines counts;
    for (const std::string& table : Merged("SELECT name FROM sqlite_master WHERE type = 'table'")) {
      counts.push_back(table + " " + Merged("SELECT count(*) FROM " + table).front());
    }
    return counts;
  }

  Lines BrokenReferences() const {
    Lines broken;
    for (const std::string& query : Merged(R"(
        WITH targets(pattern, name) AS (VALUES
            ('*jid_row_id', 'jid'), ('lid_row_id', 'jid'), ('*chat_row_id', 'chat'),
            ('last_message_row_id', 'message'), ('call_log_row_id', 'call_log'),
            ('group_participant_row_id', 'group_participant_user'), ('label_id', 'labels'))
        SELECT printf('SELECT 1 FROM %s WHERE %s > 0 AND %s NOT IN (SELECT _id FROM %s)',
                      t.name, c.name, c.name, targets.name)
        FROM sqlite_master t, pragma_table_info(t.name) c, targets
        WHERE t.type = 'table' AND c.name GLOB pattern)")) {
      if (!Merged(query).empty()) broken.push_back(query);
    }
    return broken;
  }
};

}  // namespace quendal::test
