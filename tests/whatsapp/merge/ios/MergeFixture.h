#pragma once

#include <gmock/gmock.h>

#include "common/FileUtil.h"
#include "samples/Database.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "samples/whatsapp/IosMerge.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"
#include "tests/support/StoreChecks.h"
#include "whatsapp/ios/CallStoreSchema.h"
#include "whatsapp/model/Edition.h"

namespace quendal::test {

// A converted history and a phone, both small, for a test to add its own rows to. No chat has the
// same key in both.
class IosMergeTest : public testing::Test {
 protected:
  using History = samples::whatsapp::History;
  using Kind = samples::whatsapp::Kind;

  static constexpr char kAda[] = "15550000001@s.whatsapp.net";
  static constexpr char kBo[] = "15550000002@s.whatsapp.net";
  static constexpr char kCy[] = "15550000003@s.whatsapp.net";
  static constexpr char kFamily[] = "15550000002-1500000000@g.us";

  // Becomes chats 1 (Ada), 2 (Bo) and 3 (the family), and messages 1 to 3 in this order.
  static History Converted(bool is_business = false) {
    return {.chats = {{kAda, "Ada"}, {kFamily, "Family", {kAda, kBo}}, {kBo, "Bo"}},
            .messages = {{.chat = 0, .key_id = "T1", .text = "Hello"},
                         {.chat = 1, .key_id = "T2", .text = "Dinner?", .sender = kBo},
                         {.chat = 2, .key_id = "T3", .kind = Kind::kCall}},
            .is_business = is_business};
  }

  // Chats 1 (Cy), 2 (Ada), 3 (Bo) and 4 (the family).
  static History Phone(samples::whatsapp::Messages messages = {}) {
    return {.chats = {{kCy, "Cy"}, {kAda, "Ada"}, {kBo, "Bo"}, {kFamily, "Family", {kAda, kCy}}},
            .messages = std::move(messages)};
  }

  void Write(History phone = Phone(), const History& converted = Converted()) {
    is_business_ = phone.is_business = converted.is_business;
    transfer_ = WriteConvertedToIos(converted, out_);
    phone_ = WriteIosBackup(phone, backup_);
  }

  // The phone's call history, with one call that the transfer lacks.
  void WritePhoneCalls() const {
    samples::WriteDatabase(InBackup(CallsId()), CallStoreSchema(), [](SQLite3Wrapper& db) {
      return db.Execute(R"(
          INSERT INTO ZWAAGGREGATECALLEVENT VALUES (7, 9, 9, 1, 0, 2, 1, 500.5, '');
          INSERT INTO ZWACDCALLEVENT
              VALUES (8, 9, 9, 5000000000, 2, 3, 4, 7, 2048, 500.5, 6.5, 'P', 'a', 'b', 'c', 'd');
          INSERT INTO ZWACDCALLEVENTPARTICIPANT VALUES (9, 9, 9, 4, 7, 1024, 'cy'))");
    });
  }

  const char* CallsId() const { return EditionOf(is_business_).call_history_db; }
  std::string InBackup(std::string_view id) const {
    return GetBackupFilePath(backup_, id, kIosBackupTwoLevel);
  }
  std::string InOutput(std::string_view id) const { return JoinPath(out_, id); }

  Job MergeJob() const { return samples::whatsapp::MergeIntoIosJob(backup_, out_, is_business_); }

  // Merges twice, since whatever a test sets up, the second run must find nothing left to change.
  JobRun Merge() const {
    const auto backup = Snapshot(backup_);
    const JobRun run = RunJob(MergeJob());
    EXPECT_EQ(run.code, QN_OK);
    EXPECT_TRUE(IsSoundChatStore(transfer_));
    const auto merged = Snapshot(out_);
    EXPECT_EQ(RunJob(MergeJob()).text, run.text);
    EXPECT_EQ(Snapshot(out_), merged);
    EXPECT_EQ(Snapshot(backup_), backup);
    return run;
  }

  Lines Merged(const std::string& sql) const { return Select(transfer_, sql); }

  TempFolder folder_;
  std::string backup_ = folder_ / "phone";
  std::string out_ = folder_ / "out";
  std::string transfer_;
  std::string phone_;
  bool is_business_ = false;
};

}  // namespace quendal::test
