// The tables that hold the rest of a message (file, place, quote and so on) by `message_row_id`.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite/RowIndex.h"
#include "sqlite/Sqlite3Stmt.h"
#include "whatsapp/merge/android/KeptValues.h"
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
  // others join them. Changes nothing where they are alike. A single row is written with others of
  // the table, at the latest by Flush.
  [[nodiscard]] int ReplaceRowsOf(const WAMessage& message, const char* kept = nullptr);

  // Writes the single rows that ReplaceRowsOf queued. Due before anything reads them.
  [[nodiscard]] int Flush();

 private:
  // The read of one of the backup's rows, with the columns that its layout has; each that it lacks
  // reads as its stand-in.
  int MakeOneRowQuery();
  // Visits each row as it is to be written.
  int ForEachCopy(const WAMessage& message, auto&& visit);
  // Visits the transfer's rows of a message.
  int ForEachHeldRow(int64_t message_id, auto&& visit);
  // Queues `row` to be written into the held row of its message where they differ, or added
  // where the transfer has none.
  int QueueFirstRow(const Row& row, const char* kept);
  // Runs `statement` with `values`.
  int Write(SQLite3Stmt& statement, std::span<const Value> values);

  AndroidData& data_;
  const SideTable& table_;
  PreparedQuery all_rows_;
  std::optional<PreparedQuery> one_row_;  // Made when it is first needed.
  RowIndex by_message_;
  TableWriter writer_;
  // Of the transfer, for a held twin.
  PreparedQuery held_row_;
  PreparedQuery all_held_rows_;
  PreparedQuery delete_held_row_;
  // The values of the single rows queued, which set the same columns and keep the same one, and
  // their writes: a whole batch in one statement, what is left at the end a row at a time. Both
  // are made for the columns that the rows set (`queued_shape_`), bound in the order of
  // `queued_positions_`.
  KeptValues queued_;
  const char* queued_kept_ = nullptr;
  std::string queued_shape_;
  std::vector<int> queued_positions_;
  SQLite3Stmt write_batch_;
  SQLite3Stmt write_one_;
  RowIndex held_by_message_;
  std::vector<Row> phone_rows_;
  std::vector<std::vector<int>> held_positions_;  // Of each phone row's columns, in a held row.
  std::vector<int64_t> held_row_ids_;
};

}  // namespace quendal::WhatsappStandardAndroid
