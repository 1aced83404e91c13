// How each kind of message of the model appears in ZWAMESSAGE.

#pragma once

#include <string>
#include <string_view>

#include "whatsapp/model/WhatsappData.h"

namespace quendal {

// A text's link preview is kept in its media record.
inline bool HasPreview(const WhatsappMedia& media) {
  return !media.media_url.empty() || !media.title.empty() || !media.author_name.empty();
}

// ZMESSAGETYPE and ZGROUPEVENTTYPE.
int _GetIOSMessageType(MMessageType kind, const WhatsappMedia& media);
int _GetIOSMessageGroupEventType(const WhatsappMsg& message);

// A system event has no direction or status, and its text is not the message's own.
bool IsSystemEvent(MMessageType kind);

// The app words an event by itself, from its type and these two.
struct EventDetails {
  std::string_view member_jid;  // For ZGROUPMEMBER; points into the message.
  std::string text;             // For ZTEXT: contact ids, a subject, a link or a number.
  bool log_unknown_member = false;
};

EventDetails DescribeEvent(const WhatsappMsg& event, std::string_view chat_name);

}  // namespace quendal
