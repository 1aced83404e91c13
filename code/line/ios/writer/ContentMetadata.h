// What a row of ZMESSAGE holds for each kind of message: a keyed archive in ZCONTENTMETADATA, and
// for some kinds numbers of their own in the two columns of a location.

#pragma once

#include "line/model/LineData.h"
#include "sqlite/Row.h"

namespace quendal::line {

// Adds that to a row whose common columns are set, and may replace some of them. No content of a
// message makes it fail; Plist::Error leaves the row without its archive.
void _EnrichMsgExtraInfo(Row& row, const LineData::Msg& msg, const LineData& data);

}  // namespace quendal::line
