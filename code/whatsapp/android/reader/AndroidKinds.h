// What the numbers of an Android message database mean in the model.

#pragma once

#include <cstdint>

#include "whatsapp/model/WhatsappData.h"

namespace quendal {

// A message type is `message.message_type`, in the older layout `messages.media_wa_type`. An action
// is `message_system.action_type`, in the older layout `messages.media_size`.
inline constexpr int64_t kAnTypeText = 0;
inline constexpr int64_t kAnTypeSystem = 7;
inline constexpr int64_t kAnTypeTemplate = 27;

inline constexpr int64_t kAnActionNone = -1;  // A message without a `message_system` row.
inline constexpr int64_t kAnActionAdded = 4;
inline constexpr int64_t kAnActionLeft = 5;

// The kind of a message, as far as its own row tells. Every notice of a group call comes out as
// kMsgGroupVoiceCall, and no message as a missed call: the call tables decide both.
MMessageType KindOfAndroidMessage(int64_t type, int64_t action, bool in_broadcast);

MediaType MediaTypeOfAndroidType(int64_t type);

// Whether messages of that type stand for a file in the device's media folder. View-once media have
// such a file in the current layout only, and do not count.
bool IsFileMedia(MediaType type);

// From the `call_result` of a call or of one of its participants.
CallStatus CallStatusOfAndroidResult(int64_t call_result);

}  // namespace quendal
