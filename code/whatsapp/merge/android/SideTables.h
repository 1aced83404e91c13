// The tables that hold the rest of a message (file, place, quote and so on) by `message_row_id`.

#pragma once

#include <optional>
#include <string>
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

  // Makes the rows of `message.new_id`, which the transfer held, those that CopyRowsOf would write
  // for the phone's `message`: where the backup has any, and for a table of several rows (members,
  // cards) of the message's kind, also none. A single row keeps the held value of the column
  // `kept` where the phone's is empty. Where it would drop one of several (a member whose contact
  // id the phone lacks), which may be one of the held rows, the held rows stay and the phone's
  // others join them. Changes nothing where they are alike.
  [[nodiscard]] int ReplaceRowsOf(const WAMessage& message, const char* kept = nullptr);

 private:
  // The read of one of the backup's rows, with the columns that its layout has; each that it lacks
  // reads as its stand-in.
  int MakeOneRowQuery();
  // Visits each row as it is to be written.
  int ForEachCopy(const WAMessage& message, auto&& visit);
  // Visits the transfer's rows of a message.
  int ForEachHeldRow(int64_t message_id, auto&& visit);
  // Writes the values of `row` into the held row of the message, where they differ.
  int RewriteHeldRow(int64_t message_id, const Row& row, const char* kept);
  // The same for a table of one row a message, or adds `row` where the transfer has none.
  int ReplaceFirstRow(int64_t message_id, const Row& row, const char* kept);

  AndroidData& data_;
  const SideTable& table_;
  PreparedQuery all_rows_;
  std::optional<PreparedQuery> one_row_;  // Made when it is first needed.
  RowIndex by_message_;
  TableWriter writer_;
  // Of the transfer, for a held twin.
  PreparedQuery held_rows_;
  PreparedQuery held_row_;
  PreparedQuery all_held_rows_;
  PreparedQuery delete_held_row_;
  // The rewrite of a single held row, for the columns that a phone row sets (`rewrite_shape_`),
  // bound in the order of `rewrite_positions_`.
  std::optional<PreparedQuery> rewrite_held_row_;
  std::string rewrite_shape_;
  std::vector<int> rewrite_positions_;
  std::vector<Value> rewritten_values_;
  RowIndex held_by_message_;
  std::vector<Row> phone_rows_;
  std::vector<std::vector<int>> held_positions_;  // Of each phone row's columns, in a held row.
  std::vector<int64_t> held_row_ids_;
};

}  // namespace quendal::WhatsappStandardAndroid
