// From a row of the Android table `chat_history` to a message of the model.

#pragma once

#include <string_view>

#include "line/model/LineData.h"
#include "sqlite/ResultRow.h"

namespace quendal::line {

// The message as the row has it, with its parameters taken apart.
LineData::Msg ReadHistoryRow(const ResultRow& row, std::string_view account_mid);

// Reshapes an event, which Android tells by the row's type, into the system message that iOS makes
// of it. Other messages stay as they are.
void _DealSystemMsg(LineData::Msg& msg, const ResultRow& row);

}  // namespace quendal::line
