// The calls behind the call messages of the current layout.

#include "common/TimeUtil.h"
#include "whatsapp/android/reader/AndroidKinds.h"
#include "whatsapp/android/reader/WhatsappAnParserAlgorithm.h"

namespace quendal {

int WhatsappAnParserAlgorithm::_GetAnCallInfoFromCallTable(const WhatsappMsg& message) {
  return side_.call.FirstRow({message.row_id}, [&](const ResultRow& row) {
    WhatsappCall call;
    call.message_row_id = message.row_id;
    call.call_id = message.key_id;
    call.chat_jid = message.chat_jid;
    call.is_group_call = IsGroupJid(message.chat_jid);
    if (call.is_group_call) call.caller_jid = message.sender_jid;
    call.from_me = row["from_me"].Int() != 0;
    call.video_call = row["video_call"].Int() != 0 ? 1 : 0;
    call.call_result = CallStatusOfAndroidResult(row["call_result"].Int());
    call.duration = static_cast<int32_t>(row["duration"].Int());
    call.timestamp = row["timestamp"].Int() / kMillisecondsPerSecond;
    _GetAnCallParticipants(call, row["_id"].Int());
    model_.InsertCallList(std::move(call));
  });
}

void WhatsappAnParserAlgorithm::_GetAnCallParticipants(WhatsappCall& call,
                                                       int64_t call_log_row_id) const {
  const auto participants = side_.call_participants.find(call_log_row_id);
  if (participants == side_.call_participants.end()) return;
  for (const auto& [jid_row_id, call_result] : participants->second) {
    if (!jid_map_.contains(jid_row_id)) continue;
    call.participants[JidOfRow(jid_row_id)] = CallStatusOfAndroidResult(call_result);
  }
}

}  // namespace quendal
