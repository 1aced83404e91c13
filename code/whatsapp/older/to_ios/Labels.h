// The labels of WhatsApp Business, from the Android database into the iOS label database.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "whatsapp/older/model/DbOneTableData.h"

namespace quendal {

struct AnLabelLink {
  int64_t label_id;
  std::string chat_jid;
};
using AnLabelLinks = std::vector<AnLabelLink>;

// Reads the rows of `labels` and their links to chats. A table that is missing counts as empty.
[[nodiscard]] int GetAnLabelData(DbOneTableData& labels, AnLabelLinks& links);

// Replaces the label database; without labels there is none. A link to a label that is not there,
// or to a chat without a session, is left out.
[[nodiscard]] int GenerateIOSLabelDatabase(const DbOneTableData& labels, const AnLabelLinks& links);

}  // namespace quendal
