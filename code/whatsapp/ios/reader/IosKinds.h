// What the numbers in a row of ZWAMESSAGE mean in the model. `type` is ZMESSAGETYPE, `group_event`
// ZGROUPEVENTTYPE and `status` ZMESSAGESTATUS.

#pragma once

#include <cstdint>
#include <string_view>

#include "whatsapp/model/WhatsappData.h"

namespace quendal::ios_reader {

// kMsgUnknown for an event that has no counterpart, and kMsgMedia for every type not known as
// something else.
MMessageType _GetAnMessageType(int64_t type, int64_t group_event, std::string_view chat_jid);

// Whether the group event takes part in the kind of a row of this type. Where it does not, the
// column says nothing about the message: an iPhone marks received messages with 2, and the
// converters write 0.
bool IsKindedByGroupEvent(int64_t type);

// Whether a row of ZWAMESSAGE carries a call: a call record, or the notice of a missed call. The
// notice of a group call is not carried.
bool IsCallMessage(int64_t type, int64_t group_event);

// Also looks at the media's `movie_duration` and `media_origin`.
MediaType _GetAnMediaType(int64_t type, const WhatsappMedia& media);

// The delivery status in Android's numbering.
int64_t _GetMessageStatus(int64_t group_event, int64_t status, int64_t type, bool from_me);

}  // namespace quendal::ios_reader
