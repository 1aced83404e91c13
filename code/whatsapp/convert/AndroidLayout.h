#pragma once

#include "whatsapp/model/DataManager.h"

namespace quendal {

// Whether the history of the open source is in the current layout's `message`, and not in the older
// `messages`. The app creates the new table some time before it moves the history there.
[[nodiscard]] int DetectCurrentLayout(MiddleData::DataManager& model, bool& is_current);

}  // namespace quendal
