#include "whatsapp/android/CallLogPlist.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "common/FileUtil.h"
#include "common/GuidUtil.h"
#include "common/TimeUtil.h"
#include "job/LeftOut.h"
#include "plist/plist_XOS.h"

namespace quendal {
namespace {

// What the archive lacks of a call is 0.
struct ArchivedCall {
  struct Participant {
    std::string jid;
    int32_t outcome = 0;
  };

  bool incoming = false;
  int32_t medium = 0;
  int32_t outcome = 0;
  int64_t timestamp = 0;  // Milliseconds since 1970.
  int64_t duration = 0;   // Seconds.
  int64_t sent_bytes = 0;
  std::vector<Participant> participants;  // Never empty.
};

using Object = std::unique_ptr<CPListDictionary>;

constexpr int64_t kRootObject = 1;

// The object that `holder` refers to under a key or index; null when there is none.
Object Follow(const CPListArray& objects, const auto& holder, const auto& key) {
  unsigned int uid = 0;
  return holder.ReadKeyedArchiverUID(key, uid) ? objects.ReadDictionary(uid) : nullptr;
}

// The elements of an archived list, null for each that is no object.
std::vector<Object> ElementsOf(const CPListArray& objects, const Object& list) {
  const auto uids = list != nullptr ? list->ReadArray("NS.objects") : nullptr;
  std::vector<Object> elements;
  for (int64_t index = 0; uids != nullptr && index < uids->GetCount(); ++index) {
    elements.push_back(Follow(objects, *uids, index));
  }
  return elements;
}

ArchivedCall::Participant ReadParticipant(const CPListArray& objects,
                                          const CPListDictionary& source) {
  ArchivedCall::Participant participant;
  unsigned int uid = 0;
  if (source.ReadKeyedArchiverUID("jid", uid)) objects.ReadString(uid, participant.jid);
  source.ReadInt32("outcome", participant.outcome);
  return participant;
}

std::optional<ArchivedCall> _GetCallLogItem(const CPListArray& objects,
                                            const CPListDictionary& source) {
  ArchivedCall call;
  source.ReadBool("incoming", call.incoming);
  source.ReadInt32("medium", call.medium);
  source.ReadInt32("outcome", call.outcome);
  source.ReadInt64("duration", call.duration);
  source.ReadInt64("txBytes", call.sent_bytes);

  double ios_seconds = 0;
  if (source.IsExist("date")) {
    const Object date = Follow(objects, source, "date");
    if (date == nullptr) return std::nullopt;
    date->ReadDouble("NS.time", ios_seconds);
  }
  call.timestamp = ConvertTimestampIos2Android(ios_seconds);

  for (const Object& participant : ElementsOf(objects, Follow(objects, source, "participants"))) {
    if (participant == nullptr) return std::nullopt;
    call.participants.push_back(ReadParticipant(objects, *participant));
  }
  if (call.participants.empty()) return std::nullopt;
  return call;
}

std::vector<ArchivedCall> ReadCallLogPlist(const std::string& path, LeftOut& left_out) {
  const auto objects = CPListDictionary(path.c_str()).ReadArray("$objects");
  if (objects == nullptr) return {};

  std::vector<ArchivedCall> calls;
  for (const Object& source : ElementsOf(*objects, objects->ReadDictionary(kRootObject))) {
    if (auto call = source != nullptr ? _GetCallLogItem(*objects, *source) : std::nullopt) {
      calls.push_back(std::move(*call));
    } else {
      left_out.Add("calls that are malformed or have no participant");
    }
  }
  std::ranges::reverse(calls);
  return calls;
}

int InsertAndroidCallLog(TableWriter& calls, const ArchivedCall& call, int64_t jid_row_id) {
  return calls.Insert([&](Row& row) {
    row.Set("jid_row_id", jid_row_id);
    row.Set("from_me", !call.incoming);
    row.Set("call_id", "call:" + NewGuid());
    row.Set("transaction_id", -1);
    row.Set("timestamp", call.timestamp);
    row.Set("video_call", call.medium);
    row.Set("duration", call.duration);
    row.Set("call_result", call.outcome);
    row.Set("bytes_transferred", call.sent_bytes);
  });
}

int InsertAndroidCallLogParticipant(TableWriter& participants, int64_t call_row_id,
                                    int64_t jid_row_id, int32_t outcome) {
  return participants.Insert([&](Row& row) {
    row.Set("call_log_row_id", call_row_id);
    row.Set("jid_row_id", jid_row_id);
    row.Set("call_result", outcome);
  });
}

int InsertCall(const ArchivedCall& call, const JidRowIdOf& row_id_of, TableWriter& calls,
               TableWriter& participants, LeftOut& left_out) {
  const int64_t first = row_id_of(call.participants.front().jid);
  if (first == 0) {
    left_out.Add("calls with somebody who has no chat");
    return kOk;
  }
  RETURN_IF_ERROR(InsertAndroidCallLog(calls, call, first));
  if (call.participants.size() == 1) return kOk;

  for (const ArchivedCall::Participant& participant : call.participants) {
    const int64_t jid_row_id = row_id_of(participant.jid);
    if (jid_row_id == 0) continue;
    RETURN_IF_ERROR(InsertAndroidCallLogParticipant(participants, calls.row_id(), jid_row_id,
                                                    participant.outcome));
  }
  return kOk;
}

}  // namespace

int ImportCallLogPlist(const std::string& path, const JidRowIdOf& row_id_of,
                       SQLite3Wrapper& android) {
  if (!CheckIsFileExist(path)) return kErrorNotFound;
  return android.InTransaction([&] {
    TableWriter calls(android, "call_log");
    TableWriter participants(android, "call_log_participant_v2",
                             {.on_conflict = OnConflict::kIgnore});
    LeftOut left_out;
    for (const ArchivedCall& call : ReadCallLogPlist(path, left_out)) {
      RETURN_IF_ERROR(InsertCall(call, row_id_of, calls, participants, left_out));
    }
    left_out.LogSummary();
    return kOk;
  });
}

}  // namespace quendal
