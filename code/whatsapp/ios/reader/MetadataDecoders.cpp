#include "whatsapp/ios/reader/MetadataDecoders.h"

#include <vector>

#include "common/Protobuf.h"
#include "common/StringUtil.h"
#include "whatsapp/ios/MessageMetadata.h"
#include "whatsapp/model/ContactId.h"

namespace quendal::ios_reader {
namespace {

using namespace metadata;
using protobuf::Reader;
using protobuf::WireType;

// These are sought by their bytes, wherever they stand, for the fields around them are not known.
constexpr std::string_view kForwardedMark = "\x88\x01\x01";  // kForwarded = 1
constexpr std::string_view kForwardedByKey = "\xAA\x01";
constexpr std::string_view kTimerOffKey = "\x98\x02";
constexpr std::string_view kCallKey = "\xBA\x05";

struct Timer {
  std::string_view field;
  int64_t seconds;
};

constexpr Timer kTimers[] = {
    {"\xA0\x02\x80\xCE\xDA\x03", 7'776'000},
    {"\xA0\x02\x80\xF5\x24", 604'800},
    {"\xA0\x02\x80\xA3\x05", 86'400},
    {"\xA0\x02", 0},  // Any other value of kTimerSeconds.
};

constexpr size_t kTimerOffSize = 7;
constexpr size_t kShortestBlob = 3;  // A key, a length and one byte.

// The app nests one level. Without a limit a crafted blob could exhaust the stack.
constexpr int kDeepestEvent = 32;

// The blob from the first place where `pattern` stands; empty when there is none.
ByteView From(ByteView blob, std::string_view pattern) {
  const size_t position = AsChars(blob).find(pattern);
  return position != std::string_view::npos ? blob.subspan(position) : ByteView();
}

bool IsUserJid(ByteView text) { return HasJidServer(AsChars(text), kJidServerUser); }

Reader AtMentions(ByteView blob) {
  Reader fields(blob);
  if (TakeBytes(fields, kQuotePrefix) && TakeBytes(fields, kQuotedKeyId)) {
    TakeBytes(fields, kQuotedSender);
  }
  return fields;
}

CallStatus OutcomeOf(uint64_t code) {
  return code < std::size(kCallOutcomes) ? kCallOutcomes[code] : kCallFailed;
}

bool DecodeParticipant(ByteView participant, WhatsappCall& call) {
  Reader fields(participant);
  const auto jid = TakeBytes(fields, kParticipantJid);
  const auto outcome = TakeVarint(fields, kParticipantOutcome);
  if (!jid || !outcome) return false;
  call.participants[std::string(AsChars(*jid))] = OutcomeOf(*outcome);
  return true;
}

bool DecodeCallRecord(ByteView record, WhatsappCall& call) {
  Reader fields(record);
  const auto is_video = TakeVarint(fields, kCallIsVideo);
  const auto outcome = TakeVarint(fields, kCallOutcome);
  const auto duration = TakeVarint(fields, kCallDuration);
  if (!is_video || *is_video > 1 || !outcome || !duration) return false;
  call.video_call = static_cast<int32_t>(*is_video);
  call.call_result = OutcomeOf(*outcome);
  call.duration = static_cast<int32_t>(*duration);

  TakeVarint(fields, kCallRecordZero4);
  while (const auto participant = TakeBytes(fields, kCallParticipant)) {
    if (!DecodeParticipant(*participant, call)) return false;
  }
  return true;
}

void TakeEventText(const protobuf::Field& field, EventDetails& event) {
  if (field.number == kEventJoinLink) event.join_link = field.text();
  if (field.number == kEventDescription) event.description = field.text();
  if (field.number == kEventName) {
    event.name = field.text();
    if (event.name.starts_with(kLeftToRightMark)) event.name.remove_prefix(kLeftToRightMark.size());
  }
}

void WalkEvent(ByteView record, int depth, EventDetails& event) {
  Reader fields(record);
  while (const auto field = fields.Next()) {
    if (field->type == WireType::kVarint) {
      if (field->number == kEventStart) event.start = static_cast<int64_t>(field->integer);
      if (field->number == kEventEnd) event.end = static_cast<int64_t>(field->integer);
    } else if (field->type == WireType::kBytes) {
      TakeEventText(*field, event);
      if (field->number >= kEvent && depth < kDeepestEvent) {
        WalkEvent(field->bytes, depth + 1, event);
      }
    }
  }
}

}  // namespace

bool _CheckMessageForwarded(ByteView blob, bool from_me) {
  if (!from_me) return Contains(AsChars(blob), kForwardedMark);
  Reader fields(From(blob, Concat(kForwardedMark, kForwardedByKey)));
  TakeVarint(fields, kForwarded);
  const auto forwarded_by = TakeBytes(fields, kForwardedBy);
  return forwarded_by && IsUserJid(*forwarded_by);
}

std::string _GetMentionedJids(ByteView blob) {
  std::vector<std::string> jids;
  Reader fields = AtMentions(blob);
  while (const auto jid = TakeBytes(fields, kMention)) {
    if (!IsUserJid(*jid)) break;
    jids.emplace_back(AsChars(*jid));
  }
  return StrUtil::Join(jids, ",");
}

std::string_view _GetQuoteMessageKeyIDEx(ByteView blob) {
  Reader fields(blob);
  const bool has_prefix = TakeBytes(fields, kQuotePrefix).has_value();
  std::optional<protobuf::Field> field = fields.Next();
  while (has_prefix && field && field->number < kQuotedKeyId) field = fields.Next();
  return field && field->number == kQuotedKeyId ? field->text() : std::string_view();
}

std::optional<int64_t> _GetSingleLimitMessageDuration(ByteView blob) {
  if (blob.size() < kShortestBlob) return std::nullopt;
  for (const Timer& timer : kTimers) {
    if (Contains(AsChars(blob), timer.field)) return timer.seconds;
  }
  if (blob.size() == kTimerOffSize && AsChars(blob).starts_with(kTimerOffKey)) return 0;
  return std::nullopt;
}

std::optional<WhatsappCall> DecodeCall(ByteView blob) {
  Reader outer(From(blob, kCallKey));
  Reader fields(TakeBytes(outer, kCall).value_or(ByteView()));
  WhatsappCall call;
  const auto record = TakeBytes(fields, kCallRecord);
  if (!record || !DecodeCallRecord(*record, call)) return std::nullopt;

  TakeVarint(fields, kCallZero2);
  if (!TakeVarint(fields, kCallZero3)) return std::nullopt;
  const auto in_group = TakeVarint(fields, kCallInGroup);
  if (!in_group) return std::nullopt;
  call.is_group_call = *in_group == 1;
  return call;
}

EventDetails DecodeEvent(ByteView blob) {
  EventDetails event;
  WalkEvent(blob, /*depth=*/0, event);
  return event;
}

uint32_t _GetMediaDataOffset(ByteView blob) {
  if (blob.size() < kShortestBlob) return kNoMediaDataOffset;
  return static_cast<uint32_t>(blob.size() - AtMentions(blob).rest().size());
}

std::optional<QuoteReference> DecodeQuoteReference(ByteView blob) {
  Reader fields(blob);
  TakeBytes(fields, kQuotePrefix);
  const auto key_id = TakeBytes(fields, kQuotedKeyId);
  if (!key_id) return std::nullopt;
  const auto sender = TakeBytes(fields, kQuotedSender);
  const auto chat = TakeBytes(fields, kQuotedChat);
  QuoteReference quote = {AsChars(*key_id), std::nullopt};
  if (const auto jid = chat ? chat : sender) quote.jid = AsChars(*jid);
  return quote;
}

void _GetQuoteMessageKeyID(ByteView blob, WhatsappMsg& message) {
  const std::optional<QuoteReference> quote = DecodeQuoteReference(blob);
  if (!quote) return;
  message.quoted_key_id = quote->key_id;
  message.quoted_participant = quote->jid.value_or(message.chat_jid);
}

}  // namespace quendal::ios_reader
