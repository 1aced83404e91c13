// Calls: `call_log` from the call messages, and `missed_call_logs` from the older missed-call
// events.

#include "whatsapp/android/writer/WhatsappAnConvertAlgorithm.h"

namespace quendal {
namespace {

constexpr int32_t kNoTransaction = -1;

// Values of `call_result`.
constexpr int32_t kResultMissed = 2;
constexpr int32_t kResultDeclined = 4;
constexpr int32_t kResultConnected = 5;

int32_t _GetAnCallResult(CallStatus status) {
  if (status == kCallConnected) return kResultConnected;
  return status == kCallDeclined ? kResultDeclined : kResultMissed;
}

void FillCall(const WhatsappCall& call, Row& row) {
  row.Set("_id", call.call_log_row_id);
  row.Set("from_me", call.from_me);
  row.Set("transaction_id", kNoTransaction);
  row.Set("timestamp", call.timestamp);
  row.Set("video_call", call.video_call == 1);
  row.Set("duration", call.duration);
  row.Set("call_result", _GetAnCallResult(call.call_result));
  row.Set("is_dnd_mode_on", 0);
  row.Set("bytes_transferred", 0);
  row.Set("is_joinable_group_call", 0);
  row.Set("call_creator_device_jid_row_id", 0);
  row.Set("call_link_row_id", 0);
  row.Set("call_type", 0);
  row.Set("offer_silence_reason", 0);
}

// The text of a missed group call is "<caller>;<participant>,<participant>,...".
std::vector<std::string> MissedCallParticipants(std::string_view text) {
  const size_t semicolon = text.find(';');
  return SplitString(semicolon != text.npos ? text.substr(semicolon + 1) : "", ",");
}

int WriteMissedCall(const WhatsappMsg& message, TableWriter& calls, TableWriter& participants) {
  RETURN_IF_ERROR(calls.Insert([&](Row& row) {
    row.Set("message_row_id", message.row_id);
    row.Set("timestamp", message.received_timestamp);
    row.Set("video_call", message.kind == kMsgMissedVideoCall);
  }));
  if (!calls.stored()) return kOk;

  for (const std::string& jid : MissedCallParticipants(message.text)) {
    RETURN_IF_ERROR(participants.Insert([&](Row& row) {
      row.Set("call_logs_row_id", calls.row_id());
      row.Set("jid", jid);
      row.Set("call_result", kResultMissed);
    }));
    if (participants.stored()) continue;
    LogAt(kLogWarning, "Named twice, written once.\ncall_logs_row_id: %d\nparticipan: %s\n",
          calls.row_id(), jid);
  }
  return kOk;
}

}  // namespace

int WhatsappAnConvertAlgorithm::_ConvertMissedCallLogs(
    const std::vector<const WhatsappMsg*>& messages) {
  constexpr InsertOptions kOnce = {.on_conflict = OnConflict::kIgnore, .empty_text_as_null = false};
  return db_.InTransaction([&] {
    TableWriter calls(db_, "missed_call_logs", kOnce);
    TableWriter participants(db_, "missed_call_log_participant", kOnce);
    for (const WhatsappMsg* message : messages) {
      RETURN_IF_ERROR(WriteMissedCall(*message, calls, participants));
    }
    return kOk;
  });
}

int WhatsappAnConvertAlgorithm::ConvertMessageCallLog() {
  return db_.InTransaction([&] {
    std::vector<const WhatsappCall*> written;
    RETURN_IF_ERROR(WriteCallLog(written));
    RETURN_IF_ERROR(WriteCallParticipants(written));
    return LinkCallMessages();
  });
}

// Android files even a group call under one person.
int64_t WhatsappAnConvertAlgorithm::JidRowOfCall(const WhatsappCall& call) {
  if (!call.is_group_call) return jids_._GetJIdRowId(call.chat_jid);
  if (call.participants.empty()) return jids_._GetOneUserJIdRowId();
  return jids_._GetJIdRowId(call.participants.begin()->first);
}

// Gives every call its `call_log_row_id`. One that repeats an earlier call of the page shares that
// call's row and is not among the `written`.
int WhatsappAnConvertAlgorithm::WriteCallLog(std::vector<const WhatsappCall*>& written) {
  std::map<std::tuple<int64_t, bool, std::string>, int64_t> rows_by_identity;
  return db_.InsertAll("call_log", model_.calls_, [&](const auto& entry, Row& row) {
    WhatsappCall& call = *entry.second;
    const int64_t jid_row_id = JidRowOfCall(call);
    const std::string call_id = Concat("call:", call.call_id);
    const auto [first, is_new] =
        rows_by_identity.try_emplace({jid_row_id, call.from_me, call_id}, call_log_counter_ + 1);
    call.call_log_row_id = first->second;
    if (!is_new) {
      return LogAt(kLogWarning,
                   "Duplicate call_log record found, skipping. jid_row_id=%d, from_me=%d, "
                   "call_id=%s, transaction_id=%d",
                   jid_row_id, call.from_me, call_id, kNoTransaction);
    }

    ++call_log_counter_;
    written.push_back(&call);
    FillCall(call, row);
    row.Set("jid_row_id", jid_row_id);
    row.Set("call_id", call_id);
    row.Set("group_jid_row_id",
            call.is_group_call ? jids_._GetJIdRowId(call.chat_jid) : JidRegistry::kNone);
  });
}

int WhatsappAnConvertAlgorithm::WriteCallParticipants(
    const std::vector<const WhatsappCall*>& calls) {
  TableWriter participants(db_, "call_log_participant_v2", {.on_conflict = OnConflict::kIgnore});
  for (const WhatsappCall* call : calls) {
    if (!call->is_group_call) continue;
    for (const auto& participant : call->participants) {
      if (participant.second != kCallConnected) continue;
      RETURN_IF_ERROR(participants.Insert([&](Row& row) {
        row.Set("call_log_row_id", call->call_log_row_id);
        row.Set("jid_row_id", jids_._GetJIdRowId(participant.first));
        row.Set("call_result", kResultConnected);
      }));
    }
  }
  return kOk;
}

}  // namespace quendal
