#pragma once

#include "common/StringUtil.h"
#include "interface/OlderCalls.h"
#include "tests/support/StoreChecks.h"
#include "tests/whatsapp/convert/AndroidToIosFixture.h"
#include "whatsapp/older/to_ios/WhatsAppAndroidToIOS.h"

namespace quendal::test {

class OlderToIosFixture : public AndroidToIosFixture {
 protected:
  static constexpr char kAda[] = "ada@s.whatsapp.net";
  static constexpr char kBen[] = "ben@s.whatsapp.net";
  static constexpr char kCy[] = "cy@s.whatsapp.net";
  static constexpr char kGroup[] = "team@g.us";

  Job OlderJob() const {
    return {.function = is_business_ ? CallOlderAndroidToIos<WhatsAppBusinessAndroidToIOSEx>
                                     : CallOlderAndroidToIos<WhatsAppAndroidToIOSEx>,
            .in_folder = in_,
            .out_folder = out_};
  }

  // Converts, and expects a sound store.
  JobRun Converted() const {
    const JobRun run = RunJob(OlderJob());
    EXPECT_EQ(run.code, kOk);
    EXPECT_TRUE(IsSoundChatStore(store()));
    return run;
  }

  // In the older layout: moves the rows from `row_id` on behind a whole batch of status posts.
  void PutBatchBefore(int row_id) const {
    RunSql(source_, StringPrintf(R"(
        UPDATE messages SET _id = _id + 100000 WHERE _id >= %d;
        UPDATE missed_call_logs SET message_row_id = message_row_id + 100000
            WHERE message_row_id NOT IN (SELECT _id FROM messages);
        WITH n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n LIMIT 10000)
        INSERT INTO messages (_id, key_remote_jid, key_id, timestamp)
        SELECT i, 'status@broadcast', i, 1 FROM n)",
                                 row_id));
  }
};

}  // namespace quendal::test
