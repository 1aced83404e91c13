// Builders and readers that the library exports but no conversion uses.

#pragma once

#include <set>
#include <string>
#include <string_view>

#include "common/Bytes.h"

namespace quendal::older_to_android {

// The head of a template, `text` after a length byte, and the template's tail. A template that is
// too short, or a text of more than 255 bytes, is logged and gives no bytes.
Bytes MakeImageThumbImage(ByteView image_template, std::string_view text);
Bytes MakeVideoThumbImage(ByteView video_template, std::string_view text);
Bytes MakeAudioThumbImage(ByteView audio_template, std::string_view text);

Bytes PackFloatToBytes(float value, bool big_endian);

// The contact ids of the WhatsApp accounts that a vCard names.
std::set<std::string> GetVcardJids(std::string_view vcard);

}  // namespace quendal::older_to_android
