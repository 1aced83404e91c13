// The tables that hold the rest of a message (file, place, quote and so on) by `message_row_id`.

#pragma once

#include <string_view>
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
  static SideTableCopier Of(AndroidData& data, std::string_view table);

  SideTableCopier(AndroidData& data, const SideTable& table);

  // Copies the rows of the messages in hand. The backup needs to have the table (1304) only if one
  // of them is of the table's kind.
  [[nodiscard]] int CopyRowsOfMessages();

  // Copies the backup's rows of `message.old_id` as rows of `message.new_id`, if it has the
  // table's kind or the table serves any kind.
  [[nodiscard]] int CopyRowsOf(const WAMessage& message);

  // The values of `column` in the rows that CopyRowsOf would write, in their order, and kNoId for
  // each row that it would drop.
  [[nodiscard]] int ValuesOf(const WAMessage& message, Column column, std::vector<int64_t>& values);

 private:
  // Visits each row as it is to be written.
  int ForEachCopy(const WAMessage& message, auto&& visit);

  AndroidData& data_;
  const SideTable& table_;
  PreparedQuery all_rows_;
  PreparedQuery one_row_;
  RowIndex by_message_;
  TableWriter writer_;
};

}  // namespace quendal::WhatsappStandardAndroid
