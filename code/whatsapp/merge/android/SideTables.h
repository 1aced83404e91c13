// The tables that hold the rest of a message (file, place, quote and so on) by `message_row_id`.

#pragma once

#include <vector>

#include "sqlite/RowIndex.h"
#include "whatsapp/merge/android/WhatsappStandardData.h"

namespace quendal::WhatsappStandardAndroid {

struct SideTable;

// Copies rows of one side table from the backup to the transfer.
class SideTableCopier {
 public:
  // In the order in which they are to run.
  static std::vector<SideTableCopier> ForAllTables(AndroidData& data);

  SideTableCopier(AndroidData& data, const SideTable& table);

  // Copies the rows of the messages in hand. The backup needs to have the table (1304) only if one
  // of them is of the table's kind.
  [[nodiscard]] int CopyRowsOfMessages();

 private:
  int CopyRowsOf(const WAMessage& message);

  AndroidData& data_;
  const SideTable& table_;
  PreparedQuery all_rows_;
  PreparedQuery one_row_;
  RowIndex by_message_;
  TableWriter writer_;
};

}  // namespace quendal::WhatsappStandardAndroid
