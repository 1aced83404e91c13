// ZWAMEDIAITEM.ZMETADATA, where the iOS app keeps what a message has no column for. The blob is in
// the wire format of protocol buffers; these are the fields that we know.

#pragma once

#include <cstdint>

#include "common/Bytes.h"
#include "whatsapp/model/WhatsappData.h"

namespace quendal::metadata {

enum Field : uint32_t {
  kQuotePrefix = 4,  // As bytes; not interpreted.
  kQuotedKeyId = 5,
  kQuotedSender = 6,  // Absent when the owner wrote the quoted message.
  kQuotedChat = 7,
  kMention = 8,
  kForwarded = 17,
  kQuotedMessage = 19,
  kForwardedBy = 21,
  kQuoteDetails = 32,
  kTimerOff = 35,
  kTimerSeconds = 36,
  kCall = 87,
  kEvent = 100,

  // As varints, beside kEvent.
  kEventStart = 4,
  kEventEnd = 7,
};

// A product lies three levels deep: kProductMessage, then kOffer, then kOfferProduct.
inline constexpr uint32_t kProductMessage = 26;
inline constexpr uint32_t kOffer = 1;
enum OfferField : uint32_t { kOfferProduct = 1, kOfferOwner = 2 };
enum ProductField : uint32_t {
  kProductId = 2,
  kProductTitle = 3,
  kProductDescription = 4,
  kProductCurrency = 5,
  kProductPrice = 6,
  kProductImageCount = 9,
};

enum QuotedMessageField : uint32_t { kQuotedText = 1 };
enum QuoteDetailsField : uint32_t { kQuotedType = 3, kQuotedTime = 4 };

enum CallField : uint32_t { kCallRecord = 1, kCallZero2 = 2, kCallZero3 = 3, kCallInGroup = 4 };
enum CallRecordField : uint32_t {
  kCallIsVideo = 1,
  kCallOutcome = 2,
  kCallDuration = 3,
  kCallRecordZero4 = 4,
  kCallParticipant = 5,
};
enum ParticipantField : uint32_t { kParticipantJid = 1, kParticipantOutcome = 2 };

// Inside kEvent, with kEventEnd once more.
enum EventField : uint32_t { kEventName = 1, kEventDescription = 2, kEventJoinLink = 5 };

// U+200E, which stands before an event's name.
inline constexpr std::string_view kLeftToRightMark = "\xE2\x80\x8E";

// How a call ended, by the number that the blob has for it.
inline constexpr CallStatus kCallOutcomes[] = {kCallConnected, kCallMissed, kCallFailed,
                                               kCallDeclined};

// The blob of a reply.
Bytes EncodeQuote(const WhatsappMsg& reply);

// The blob of a call. It names only the participants who joined.
Bytes EncodeCall(const WhatsappCall& call);

// The blob of a kMediaEvent.
Bytes EncodeEvent(const WhatsappMedia& event);

// The earlier form of a reply's blob, which names the quoted message and its chat but holds no
// text. It continues the media's own `metadata` when that is a prefix waiting for a quote, and
// leaves any other as it is.
Bytes EncodeQuoteReference(const WhatsappMsg& reply);

}  // namespace quendal::metadata
