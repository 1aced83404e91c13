#include "whatsapp/older/to_ios/IosFixUp.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "common/FileUtil.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/older/to_ios/IosStore.h"
#include "whatsapp/older/to_ios/ModelUpkeep.h"

namespace quendal {
namespace {

constexpr double kSessionsFirstPercent = 75;
constexpr double kSessionsPercentSpan = 10;

// The entities whose counters are set once more, and the percentage after each.
constexpr std::pair<Entity, int> kCounted[] = {
    {kEntityChatSession, 85}, {kEntityMessage, 86},   {kEntityGroupInfo, 87},
    {kEntityGroupMember, 88}, {kEntityMediaItem, 89},
};

struct Tally {
  int64_t last_key = 0;
  int64_t count = 0;
};

// The table has no index, and GROUP BY would sort all its rows.
int TallyMessages(SQLite3Wrapper& db, std::unordered_map<int64_t, Tally>& by_session) {
  return db.ForEachRow("SELECT ZCHATSESSION, Z_PK FROM ZWAMESSAGE ORDER BY Z_PK",
                       [&](const ResultRow& row) {
                         Tally& tally = by_session[row.at(0).Int()];
                         tally = {.last_key = row.at(1).Int(), .count = tally.count + 1};
                       });
}

int UpdateSessions(SQLite3Wrapper& db, SourceLocation where) {
  std::vector<int64_t> sessions;
  std::unordered_map<int64_t, Tally> tallies;
  int code = db.ForEachRow("SELECT Z_PK FROM ZWACHATSESSION",
                           [&](const ResultRow& row) { sessions.push_back(row.at(0).Int()); });
  if (code == kOk) code = TallyMessages(db, tallies);
  if (code == kErrorPrepare) {
    Log(kLogInfo, "%s : %d, sqlite statement prepare fail!", GetFileName(__FILE__), __LINE__);
  }
  RETURN_IF_ERROR(code);
  LogAt(kLogInfo, {"Ios database total chat count is %d", where}, sessions.size());

  double done = 0;
  for (const int64_t key : sessions) {
    RETURN_IF_ERROR(UpdateChatSession(db, key, tallies[key].last_key, tallies[key].count));
    ReportPercentAnToIos(kSessionsFirstPercent + kSessionsPercentSpan * ++done / sessions.size());
  }
  return kOk;
}

}  // namespace

int UptdateIOSWhatsAppTable(bool business) {
  const LogScope scope;
  SQLite3Wrapper db;
  const auto update = [&] {
    RETURN_IF_ERROR(UpdateSessions(db, SourceLocation::current()));
    LogAt(kLogInfo, "Start to update ios database primary key");
    for (const auto& [entity, percent] : kCounted) {
      RETURN_IF_ERROR(CountLargestKey(db, entity));
      ReportPercentAnToIos(percent);
    }
    return kOk;
  };
  RETURN_IF_ERROR(LogCode(OpenDatabase(UnfinishedChatDatabasePath(business), db)));
  RETURN_IF_ERROR(LogCode(db.InTransaction(update)));
  return LogCode(db.Checkpoint());
}

int UpdateChatSession(SQLite3Wrapper& db, int64_t session_key, int64_t last_message_key,
                      int64_t message_count) {
  int code =
      db.Execute("UPDATE ZWACHATSESSION SET ZMESSAGECOUNTER = ?, ZLASTMESSAGE = ? WHERE Z_PK = ?",
                 {message_count, last_message_key, session_key}, kErrorUpdate);
  if (code == kOk) {
    code = db.Execute("UPDATE ZWAMESSAGE SET ZLASTSESSION = ? WHERE Z_PK = ?",
                      {session_key, last_message_key}, kErrorUpdate);
  }
  if (code != kOk) {
    Log(kLogInfo, "%s : %d, %s, %s fail!", GetFileName(__FILE__), __LINE__, db.ErrorMessage(),
        code == kErrorPrepare ? "sqlite statement prepare" : "update chatsession");
  }
  return code;
}

}  // namespace quendal
