// Reads the blobs that whatsapp/ios/MessageMetadata.h describes. Any bytes are safe to pass: a blob
// that is malformed holds nothing from there on. Views point into the blob.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Bytes.h"
#include "whatsapp/model/WhatsappData.h"

namespace quendal::ios_reader {

bool _CheckMessageForwarded(ByteView blob, bool from_me);

// The users that the text mentions, joined by ",".
std::string _GetMentionedJids(ByteView blob);

// The key id of the message that this one replies to; empty when it is no reply.
std::string_view _GetQuoteMessageKeyIDEx(ByteView blob);

// The seconds after which messages disappear from now on: 0 when they stay, and nothing when the
// blob is no timer notice.
std::optional<int64_t> _GetSingleLimitMessageDuration(ByteView blob);

// The part of a call that the blob holds: its kind, outcome, duration and participants.
std::optional<WhatsappCall> DecodeCall(ByteView blob);

// What is missing is empty, or 0.
struct EventDetails {
  std::string_view name;
  std::string_view description;
  std::string_view join_link;
  int64_t start = 0;
  int64_t end = 0;
};

EventDetails DecodeEvent(ByteView blob);

// Where the mentions begin; kNoMediaDataOffset for a blob that is too short to have any.
inline constexpr uint32_t kNoMediaDataOffset = 0xFFFFFFFF;
uint32_t _GetMediaDataOffset(ByteView blob);

// What the earlier form of a reply's blob tells of the quoted message.
struct QuoteReference {
  std::string_view key_id;
  std::optional<std::string_view> jid;  // Its chat, else its sender.
};

std::optional<QuoteReference> DecodeQuoteReference(ByteView blob);

// Reads that into `quoted_key_id` and `quoted_participant`, which without a `jid` is the message's
// own chat.
void _GetQuoteMessageKeyID(ByteView blob, WhatsappMsg& message);

}  // namespace quendal::ios_reader
