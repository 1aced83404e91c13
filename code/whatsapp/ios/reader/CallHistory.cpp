#include "whatsapp/ios/reader/CallHistory.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "backup/BackupDatabase.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "sqlite/SqliteUtil.h"
#include "whatsapp/ios/reader/IosKinds.h"

namespace quendal {
namespace {

// Both stores give times in seconds since 2001, and the app writes the two a moment apart.
constexpr double kSameMomentSeconds = 1.0;

constexpr char kCallTable[] = "ZWACDCALLEVENT";
constexpr char kCallIdColumn[] = "ZCALLIDSTRING";  // Not in the stores of older versions.
constexpr char kCallsAfterId[] =
    ", c.ZDATE, a.ZINCOMING FROM ZWACDCALLEVENT c "
    "LEFT JOIN ZWAAGGREGATECALLEVENT a ON a.Z_PK = c.Z1CALLEVENTS";
constexpr char kMessages[] =
    "SELECT ZMESSAGETYPE, ZGROUPEVENTTYPE, ZSTANZAID, ZMESSAGEDATE, ZISFROMME FROM ZWAMESSAGE";

struct Call {
  std::string id;
  double time = 0;
  std::optional<bool> from_me;  // Unknown without its aggregate event.
};

struct CallMessage {
  double time;
  bool from_me;
  auto operator<=>(const CallMessage&) const = default;
};

struct CallMessages {
  std::unordered_set<std::string> ids;
  std::vector<CallMessage> by_time;

  bool StandFor(const Call& call) const {
    if (!call.id.empty() && ids.contains(call.id)) return true;
    const auto first = std::ranges::lower_bound(by_time, CallMessage{call.time - kSameMomentSeconds,
                                                                     /*from_me=*/false});
    for (auto message = first;
         message != by_time.end() && message->time <= call.time + kSameMomentSeconds; ++message) {
      if (!call.from_me || *call.from_me == message->from_me) return true;
    }
    return false;
  }
};

int ReadCalls(SQLite3Wrapper& store, std::vector<Call>& calls) {
  const std::string calls_query = Concat(
      "SELECT ", ColumnOrStandIn(store, kCallTable, kCallIdColumn, "NULL", "c."), kCallsAfterId);
  return store.ForEachRow(calls_query, [&](const ResultRow& row) {
    const Value incoming = row["ZINCOMING"];
    calls.push_back(
        {.id = row["ZCALLIDSTRING"].Text(),
         .time = row["ZDATE"].AsReal(),
         .from_me = incoming.IsNull() ? std::nullopt : std::optional(incoming.Int() == 0)});
  });
}

int ReadCallMessages(SQLite3Wrapper& chats, CallMessages& messages) {
  RETURN_IF_ERROR(chats.ForEachRow(kMessages, [&](const ResultRow& row) {
    if (!ios_reader::IsCallMessage(row["ZMESSAGETYPE"].Int(), row["ZGROUPEVENTTYPE"].Int())) return;
    messages.ids.insert(row["ZSTANZAID"].Text());
    messages.by_time.push_back({row["ZMESSAGEDATE"].AsReal(), row["ZISFROMME"].Int() != 0});
  }));
  std::ranges::sort(messages.by_time);
  return kOk;
}

int CountCalls(SQLite3Wrapper& chats, std::string_view backup_folder, const Edition& edition,
               LeftOut& left_out) {
  const std::string path = GetBackupFilePath(backup_folder, edition.call_history_db);
  if (path.empty()) return kOk;
  SQLite3Wrapper store;
  RETURN_IF_ERROR(OpenBackupDatabase(store, path, backup_folder,
                                     {edition.domain, kIosCallHistoryStorePath}, "call history"));
  std::vector<Call> calls;
  RETURN_IF_ERROR(ReadCalls(store, calls));
  if (calls.empty()) return kOk;

  CallMessages messages;
  RETURN_IF_ERROR(ReadCallMessages(chats, messages));
  left_out.Add(
      "calls of the call history without a call message",
      std::ranges::count_if(calls, [&](const Call& call) { return !messages.StandFor(call); }));
  return kOk;
}

}  // namespace

void CountCallsWithoutMessage(SQLite3Wrapper& chats, std::string_view backup_folder,
                              const Edition& edition, LeftOut& left_out) {
  if (CountCalls(chats, backup_folder, edition, left_out) != kOk) {
    left_out.Add("call histories that cannot be read");
  }
}

}  // namespace quendal
