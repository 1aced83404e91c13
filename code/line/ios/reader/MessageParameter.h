#pragma once

#include "common/Bytes.h"
#include "line/model/LineData.h"

namespace quendal::line {

// Turns the keyed archive of an iOS message, which may be empty, into the `parameter` text that
// Android keeps. By the message's kind the archive may also give its sender or its file name. False
// for one that is malformed, which gives nothing.
bool ParseParameter(ByteView content_metadata, LineData::Msg& msg);

}  // namespace quendal::line
