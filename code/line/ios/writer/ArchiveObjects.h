// The objects inside a message's archive that are more than a text. Parameters that hold JSON of an
// unexpected shape, or no JSON at all, give empty texts and zeros.

#pragma once

#include <string>

#include "line/model/LineData.h"
#include "plist/PlistValue.h"

namespace quendal::line {

// Each adds its member to an archive, if the message is a reply or has mentions.
void _MsgTextAddReplayInfo(const LineData::Msg& msg, PlistDictionary& archive);
void _MsgTextAddMentionInfo(const LineData::Msg& msg, PlistDictionary& archive);

// An image's "OBS_CONTENT_INFO".
PlistDictionary ImageContentInfo(const LineData::Msg& msg);

// The "systemMessageLocArgs" of a system message about the user with that mid.
PlistDictionary _GenSystemMessageLocArgsNsObject(const std::string& mid, const LineData& data);

}  // namespace quendal::line
