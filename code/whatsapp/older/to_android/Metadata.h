// What this converter reads from the blobs of whatsapp/ios/MessageMetadata.h. Any bytes are
// safe to pass.

#pragma once

#include <string>

#include "common/Bytes.h"
#include "whatsapp/older/to_android/AndroidMessage.h"

namespace quendal::older_to_android {

// The quote's `jid` is the quoted chat, else the quoted sender, else empty.
Quote GetQuotedMessageKeyId(ByteView metadata);

bool CheckMessageForwarded(ByteView metadata, bool from_me);

// The mentions of a text, joined by ",". Unlike a caption's, they count only at the very start.
std::string GetMentionedJids(ByteView metadata);

// An empty product unless all of it is there.
Product DecodingBusinessCataLog(ByteView metadata);

}  // namespace quendal::older_to_android
