#include "whatsapp/ios/MessageMetadata.h"

#include <algorithm>
#include <iterator>

#include "common/Protobuf.h"
#include "common/StringUtil.h"

namespace quendal::metadata {
namespace {

using protobuf::Writer;

// What the app has after every event: field number and value.
constexpr std::pair<uint32_t, uint64_t> kEventTrailer[] = {{8, 0}, {9, 1}, {10, 0}, {11, 0}};

void AddUnlessEmpty(Writer& writer, uint32_t number, std::string_view text) {
  if (!text.empty()) writer.AddText(number, text);
}

void AddIfPositive(Writer& writer, uint32_t number, int64_t value) {
  if (value > 0) writer.AddVarint(number, value);
}

uint64_t OutcomeNumber(CallStatus status) {
  const auto found = std::ranges::find(kCallOutcomes, status);
  return found != std::end(kCallOutcomes) ? found - kCallOutcomes : OutcomeNumber(kCallFailed);
}

}  // namespace

Bytes EncodeQuote(const WhatsappMsg& reply) {
  Writer quoted;
  const bool is_medium_without_caption = reply.quoted_type > 0 && reply.quoted_text.empty();
  if (!is_medium_without_caption) quoted.AddText(kQuotedText, reply.quoted_text);

  Writer details;
  AddIfPositive(details, kQuotedType, reply.quoted_type);
  details.AddVarint(kQuotedTime, reply.quoted_timestamp);

  Writer blob;
  blob.AddText(kQuotedKeyId, reply.quoted_key_id);
  if (reply.quoted_from_me == 0) AddUnlessEmpty(blob, kQuotedSender, reply.quoted_participant);
  blob.AddBytes(kQuotedMessage, quoted.bytes());
  blob.AddBytes(kQuoteDetails, details.bytes());
  return blob.Take();
}

Bytes EncodeCall(const WhatsappCall& call) {
  Writer record;
  record.AddVarint(kCallIsVideo, call.video_call == 1);
  record.AddVarint(kCallOutcome, OutcomeNumber(call.call_result));
  record.AddVarint(kCallDuration, static_cast<uint32_t>(call.duration));
  record.AddVarint(kCallRecordZero4, 0);
  for (const auto& [jid, status] : call.participants) {
    if (status != kCallConnected) continue;
    Writer participant;
    participant.AddText(kParticipantJid, jid);
    participant.AddVarint(kParticipantOutcome, OutcomeNumber(status));
    record.AddBytes(kCallParticipant, participant.bytes());
  }

  Writer details;
  details.AddBytes(kCallRecord, record.bytes());
  details.AddVarint(kCallZero2, 0);
  details.AddVarint(kCallZero3, 0);
  details.AddVarint(kCallInGroup, call.is_group_call);
  return Writer().AddBytes(kCall, details.bytes()).Take();
}

Bytes EncodeEvent(const WhatsappMedia& event) {
  const std::string& name = event.author_name;
  const int64_t end = event.movie_duration;

  Writer details;
  if (!name.empty()) details.AddText(kEventName, Concat(kLeftToRightMark, name));
  AddUnlessEmpty(details, kEventDescription, event.title);
  AddUnlessEmpty(details, kEventJoinLink, event.media_url);
  AddIfPositive(details, kEventEnd, end);

  Writer blob;
  AddIfPositive(blob, kEventStart, event.media_url_date);
  blob.AddBytes(kEvent, details.bytes());
  AddIfPositive(blob, kEventEnd, end);
  for (const auto& [number, value] : kEventTrailer) blob.AddVarint(number, value);
  return blob.Take();
}

Bytes EncodeQuoteReference(const WhatsappMsg& reply) {
  constexpr unsigned char kQuotePrefixKey = 0x22;

  const Bytes& own = reply.media.metadata;
  if (reply.quoted_key_id.empty()) return own;
  Writer blob;
  if (!own.empty()) {
    if (own.front() != kQuotePrefixKey || own.back() != 0) return own;
    blob.AddEncoded(ByteView(own).first(own.size() - 1));
  }
  blob.AddText(kQuotedKeyId, reply.quoted_key_id);
  AddUnlessEmpty(blob, kQuotedSender, reply.quoted_participant);
  AddUnlessEmpty(blob, kQuotedChat, reply.quoted_remote_jid);
  return blob.Take();
}

}  // namespace quendal::metadata
