// The two parameters whose values are JSON texts. Each is made from an entry of a message's
// archive, which is an archived object or already such a text, and throws as MessageArchive does.

#pragma once

#include <string>

#include "line/ios/reader/MessageArchive.h"

namespace quendal::line {

// A picture's attributes: {"onObs": true,"category":"photo","height":480}
std::string MediaContentJson(const PlistValue& entry, const MessageArchive& archive);

// Who is mentioned where in a text: {"MENTIONEES":[{"S":"0","E":"5","M":"u0a1"}]}
std::string MentionJson(const PlistValue& entry, const MessageArchive& archive);

}  // namespace quendal::line
