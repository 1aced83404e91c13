#pragma once

#include <string>

#include "samples/line/History.h"
#include "sqlite/Row.h"

namespace quendal::samples::line {

// Sets the columns of a ZMESSAGE row, all but the keys of its chat and its sender.
void FillIosMessage(const Message& message, Row& row);

// Where a video lies in the backup's camera roll.
std::string CameraRollPath(const Message& video);

}  // namespace quendal::samples::line
