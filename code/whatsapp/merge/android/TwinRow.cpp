#include "whatsapp/merge/android/TwinRow.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <set>
#include <span>
#include <string>

#include "sqlite/SqliteUtil.h"

namespace quendal::WhatsappStandardAndroid {
namespace {

enum class Side {
  kHeld,       // A reference, by which the app and other rows find the message: the held one's.
  kPhone,      // The phone's, as a copy of it would hold it.
  kFurtherOn,  // The held one's where the owner sent it and it is further on: receipts may have
               // come after the move.
  kEither,     // Set where either is.
  kHeldWhereBothDiffer,  // Two texts that differ may be an edit on the other phone.
};

struct TwinColumn {
  Column name;
  Side side;
  NotedInt HeldTwin::*noted = nullptr;  // What the held row's notes give of it.
};

// The columns of `message`.
constexpr TwinColumn kMessageColumns[] = {
    {"_id", Side::kHeld},
    {"chat_row_id", Side::kHeld},
    {"key_id", Side::kHeld},
    {"sort_id", Side::kHeld},
    {"from_me", Side::kPhone},
    {"sender_jid_row_id", Side::kPhone},  // The held one's where the phone's names nobody known.
    {"status", Side::kFurtherOn},
    {"broadcast", Side::kPhone},
    {"recipient_count", Side::kPhone},
    {"participant_hash", Side::kPhone},
    {"origination_flags", Side::kPhone},
    {"origin", Side::kPhone},
    {"timestamp", Side::kPhone, &HeldTwin::timestamp},
    {"received_timestamp", Side::kPhone},
    {"receipt_server_timestamp", Side::kPhone, &HeldTwin::receipt_server_timestamp},
    {"message_type", Side::kPhone},
    {"text_data",
     Side::kHeldWhereBothDiffer},  // The phone's for an event, whose text is the app's.
    {"starred", Side::kEither},
    {"lookup_tables", Side::kPhone},
    {"message_add_on_flags", Side::kPhone},
    {"view_mode", Side::kPhone},
};

struct TwinTable {
  const char* name;
  const char* kept = nullptr;  // Stays the held one's where the phone's is empty.
};

// The side tables whose rows are the phone's, where it has any of the kinds of its message. Not
// `message_call_log`: the call merge finds the phone's call among the held ones, and the held link
// names it.
constexpr TwinTable kSideTables[] = {
    // The phone's file where it names one: a converted one may never have been placed. Where the
    // phone never had the file, the one that the conversion placed stays.
    {"message_media", "file_path"},
    {"message_vcard"},
    {"message_ephemeral_setting"},
    {"message_location"},
    {"message_text"},
    {"message_view_once_media"},
    {"message_system"},
    {"message_system_chat_participant"},  // The held ones stay too where one is not known.
    {"message_thumbnail"},
    {"message_quoted"},
};

// Statuses of a message that the owner sent, in the order in which they come.
constexpr int64_t kStatusProgress[] = {
    1,   // Sending.
    4,   // On the server.
    5,   // Delivered.
    13,  // Read.
    8,   // Played.
};

int64_t ProgressOf(int64_t status) {
  const auto found = std::ranges::find(kStatusProgress, status);
  return found == std::end(kStatusProgress) ? -1 : found - std::begin(kStatusProgress);
}

// The message rows of twins rewritten at once. A history is stored as its messages came, so a
// chat's rows lie scattered among the others'; taken in the order in which they lie, rewrites
// share their pages. More gained no time, and cost memory.
constexpr size_t kRewritesHeldBack = 16384;

// A rewrite holds a value of each column, in the order of kMessageColumns: the held one's
// references and the values that the row takes.
constexpr size_t kRewriteWidth = std::size(kMessageColumns);
constexpr int kIdSlot =
    std::ranges::find(kMessageColumns, Column("_id").hash(),
                      [](const TwinColumn& column) { return column.name.hash(); }) -
    std::begin(kMessageColumns);

// Rewrites of whole rows written at once, so that they share what SQLite spends on a statement
// beyond its rows.
constexpr size_t kRowsPerReplace = 32;

enum class Guard { kNone, kWhereAnyDiffers };

// Sets the columns that a twin's row takes, binding a rewrite's values by their places.
std::string UpdateSql(Guard guard) {
  std::string columns;
  std::string values;
  for (size_t slot = 0; slot < kRewriteWidth; ++slot) {
    const TwinColumn& column = kMessageColumns[slot];
    if (column.side == Side::kHeld) continue;
    const char* separator = columns.empty() ? "" : ", ";
    columns += Concat(separator, column.name.name());
    values += Concat(separator, "?", std::to_string(slot + 1));
  }
  std::string update = Concat("UPDATE message SET (", columns, ") = (", values, ") WHERE _id = ?",
                              std::to_string(kIdSlot + 1));
  if (guard == Guard::kNone) return update;
  // Where the held row holds it all, nothing is written, so that a second run changes nothing.
  return Concat(update, " AND (", columns, ") IS NOT (", values, ")");
}

// Writes `rows` rewrites whole in the place of their held rows.
std::string ReplaceSql(size_t rows) {
  std::string columns;
  std::string placeholders;
  for (const TwinColumn& column : kMessageColumns) {
    const char* separator = columns.empty() ? "" : ", ";
    columns += Concat(separator, column.name.name());
    placeholders += Concat(separator, "?");
  }
  std::string sql =
      Concat("INSERT OR REPLACE INTO message (", columns, ") VALUES (", placeholders, ")");
  for (size_t i = 1; i < rows; ++i) sql += Concat(", (", placeholders, ")");
  return sql;
}

// Whether the transfer's `message` has no column but those of kMessageColumns, `_id` its row id, no
// index or trigger, and outside the held row's references no column that must hold a value and has
// a default: a whole row written in the place of one then holds, and lies, as one whose columns
// were set, and nothing else happens. A NULL written whole would take such a default where setting
// it fails, and with foreign keys on, the held row's side rows would go.
int IsReplaceable(SQLite3Wrapper& db, bool& is_replaceable) {
  std::set<std::string> names;
  RETURN_IF_ERROR(ColumnNamesOf(db, "message", names));
  std::set<std::string> columns;
  std::string references;
  for (const TwinColumn& column : kMessageColumns) {
    columns.emplace(column.name.name());
    if (column.side != Side::kHeld) continue;
    references += Concat(references.empty() ? "'" : ", '", column.name.name(), "'");
  }
  int64_t others = 0;
  RETURN_IF_ERROR(db.QueryInt(
      Concat("SELECT (SELECT count(*) FROM pragma_table_info('message') WHERE CASE name WHEN "
             "'_id' THEN pk != 1 OR upper(type) != 'INTEGER' ELSE pk != 0 END OR (\"notnull\" AND "
             "dflt_value NOT NULL AND name NOT IN (",
             references,
             "))) + (SELECT count(*) FROM pragma_index_list('message')) + (SELECT count(*) FROM "
             "sqlite_master WHERE type = 'trigger' AND tbl_name = 'message' COLLATE NOCASE) + "
             "(SELECT foreign_keys FROM pragma_foreign_keys)"),
      {}, others));
  is_replaceable = names == columns && others == 0;
  return kOk;
}

// The slot of each column in a rewrite, by the column's hash, among so many buckets that no two of
// the columns share one: FillMessage's copy finds each slot as the code compiles.
struct Bucket {
  uint64_t hash = 0;
  int slot = -1;
};

consteval size_t BucketCount() {
  for (size_t buckets = std::bit_ceil(kRewriteWidth);; buckets *= 2) {
    const auto bucket = [&](const TwinColumn& column) { return column.name.hash() % buckets; };
    bool is_apart = true;
    for (size_t i = 0; i < kRewriteWidth; ++i) {
      for (size_t j = i + 1; j < kRewriteWidth; ++j) {
        is_apart = is_apart && bucket(kMessageColumns[i]) != bucket(kMessageColumns[j]);
      }
    }
    if (is_apart) return buckets;
  }
}

constexpr size_t kBucketCount = BucketCount();
constexpr auto kBuckets = [] {
  std::array<Bucket, kBucketCount> buckets;
  for (int slot = 0; const TwinColumn& column : kMessageColumns) {
    buckets[column.name.hash() % kBucketCount] = {column.name.hash(), slot++};
  }
  return buckets;
}();

// Where FillMessage puts the values of a copy: each column in its slot in a rewrite.
struct RewriteValues {
  void Set(Column column, Value value) {
    const Bucket& bucket = kBuckets[column.hash() % kBucketCount];
    if (bucket.hash == column.hash()) values[bucket.slot] = value;
  }

  std::span<Value> values;
};

// The columns whose value a twin's row may not take from the copy, or that tell that it surely
// changes.
constexpr bool IsRuled(const TwinColumn& column) {
  return (column.side != Side::kHeld && column.side != Side::kPhone) || column.noted != nullptr;
}
constexpr auto kRuledSlots = [] {
  std::array<size_t, std::ranges::count_if(kMessageColumns, IsRuled)> slots;
  for (size_t at = 0, slot = 0; slot < kRewriteWidth; ++slot) {
    if (IsRuled(kMessageColumns[slot])) slots[at++] = slot;
  }
  return slots;
}();

}  // namespace

TwinRow::TwinRow(AndroidData& data)
    : data_(data),
      update_message_(data.transfer_db_, {UpdateSql(Guard::kWhereAnyDiffers)}),
      rewrite_message_(data.transfer_db_, {UpdateSql(Guard::kNone)}),
      replace_messages_(data.transfer_db_, {ReplaceSql(kRowsPerReplace)}),
      values_(kRewriteWidth),
      whole_rows_(kRowsPerReplace * kRewriteWidth) {
  for (const TwinTable& table : kSideTables) {
    side_tables_.push_back(SideTableCopier::Of(data, table.name));
  }
}

int TwinRow::Take(WAMessage& phone, int64_t old_sender, const HeldTwin& held, bool& is_changed) {
  // A copy of it then names the held row's references, as it was found by its chat and key id.
  phone.new_id = held.row_id;
  phone.sort_id = held.sort_id;
  // The phone's sender, also none; the held one's where the phone names one that it lacks.
  phone.sender_jid_row_id = kNoId;
  if (old_sender != kNoId) {
    const int64_t sender = data_.CarryJid(old_sender);
    phone.sender_jid_row_id = sender != kNoId ? sender : held.sender_jid_row_id;
  }
  // FillMessage sets each column, so that no value of the twin before stays.
  RewriteValues copy{values_};
  FillMessage(phone, copy);

  bool is_surely_changed = false;
  for (const size_t slot : kRuledSlots) {
    const TwinColumn& column = kMessageColumns[slot];
    Value& value = values_[slot];
    switch (column.side) {
      case Side::kHeld:
      case Side::kPhone:
        break;
      case Side::kFurtherOn:
        if (phone.from_me && ProgressOf(held.status) > ProgressOf(phone.status)) {
          value = held.status;
        }
        break;
      case Side::kEither:
        if (phone.starred == 0 && held.starred != 0) value = held.starred;
        break;
      case Side::kHeldWhereBothDiffer:
        if (!phone.IsEvent() && !held.is_phone_text && !held.text.empty() &&
            !phone.text_data.empty() && !IsSameText(held.text, phone.text_data)) {
          data_.left_out_.Add("texts that differ on the phone, kept as converted");
          value = held.text;
        }
        break;
    }
    if (column.noted != nullptr && (held.*column.noted).IsSurelyNot(value)) {
      is_surely_changed = true;
    }
  }
  // A row that surely changes spares SQLite comparing every column first, and can wait.
  if (is_surely_changed) {
    is_changed = true;
    RETURN_IF_ERROR(HoldBack(held));
  } else {
    RETURN_IF_ERROR(update_message_.Execute(values_, kErrorQuery));
    is_changed = data_.transfer_db_.ChangedRows() != 0;
  }

  for (size_t i = 0; i < side_tables_.size(); ++i) {
    RETURN_IF_ERROR(side_tables_[i].ReplaceRowsOf(phone, kSideTables[i].kept));
  }
  return kOk;
}

int TwinRow::HoldBack(const HeldTwin& held) {
  if (!is_replaceable_.has_value()) {
    bool is_replaceable = false;
    RETURN_IF_ERROR(IsReplaceable(data_.transfer_db_, is_replaceable));
    is_replaceable_ = is_replaceable;
  }
  if (held_back_.empty()) held_back_.reserve(kRewritesHeldBack * kRewriteWidth);
  held_back_rows_.push_back(
      {held.row_id, held_back_.size(), *is_replaceable_ && held.has_plain_references});
  held_back_.Add(values_);
  if (held_back_rows_.size() < kRewritesHeldBack) return kOk;
  return Flush();
}

int TwinRow::Flush() {
  const std::span<const Value> held_back = held_back_.View();
  std::ranges::sort(held_back_rows_);
  size_t whole_rows = 0;  // In `whole_rows_`.
  for (const HeldBackRow& row : held_back_rows_) {
    const std::span<const Value> values = held_back.subspan(row.first, kRewriteWidth);
    if (!row.is_whole) {
      RETURN_IF_ERROR(rewrite_message_.Execute(values, kErrorQuery));
      continue;
    }
    std::ranges::copy(values, whole_rows_.begin() + whole_rows++ * kRewriteWidth);
    if (whole_rows < kRowsPerReplace) continue;
    RETURN_IF_ERROR(replace_messages_.Execute(whole_rows_, kErrorQuery));
    whole_rows = 0;
  }
  // Fewer than a batch go one by one.
  for (size_t first = 0; first < whole_rows * kRewriteWidth; first += kRewriteWidth) {
    RETURN_IF_ERROR(rewrite_message_.Execute(std::span(whole_rows_).subspan(first, kRewriteWidth),
                                             kErrorQuery));
  }
  held_back_.Clear();
  held_back_rows_.clear();
  for (SideTableCopier& table : side_tables_) RETURN_IF_ERROR(table.Flush());
  return kOk;
}

}  // namespace quendal::WhatsappStandardAndroid
