// Saves the thumbnails of an Android source as "0.thumb", "1.thumb", ... in the output folder, and
// enters them in `media_files_`. Progress runs from 2 to 25, with a report and a stop test a row.

#pragma once

#include "job/RestoreProgressManager.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

// The current layout, whose table may be missing. `an_jids_` must be filled.
[[nodiscard]] int _GetAnMsgThumb(MiddleData::DataManager& model,
                                 const RestoreProgressManager& progress);

// The older layout, whose table must be there.
[[nodiscard]] int _GetAnMsgThumbs(MiddleData::DataManager& model,
                                  const RestoreProgressManager& progress);

}  // namespace quendal
