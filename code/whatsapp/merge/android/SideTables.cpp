#include "whatsapp/merge/android/SideTables.h"

#include <algorithm>
#include <optional>
#include <span>

#include "sqlite/SqliteUtil.h"
#include "whatsapp/merge/Search.h"

namespace quendal::WhatsappStandardAndroid {

struct SideTable {
  enum Rows { kFirstRow, kEveryRow };
  enum Messages { kOfItsKind, kOfAnyKind };

  // What a rule has to go by.
  struct Source {
    const ResultRow& row;
    const WAMessage& message;
    AndroidData& data;
  };

  const char* name;
  const char* columns;  // Copied as they are.
  // Those that a store of an older version of the app may lack, and what a conversion writes there
  // without a value. The others, the keys among them, it needs to have, unless `others` reads them
  // as NULL, as a conversion leaves them.
  std::span<const StandIn> stand_ins = {};
  OtherColumns others = OtherColumns::kRequired;
  MsgType kind;
  Messages messages = kOfItsKind;
  Rows rows = kFirstRow;
  void (*adapt)(const Source&, Row&) = nullptr;  // Amends the copy, or clears it to drop it.
  InsertOptions options = {};
  const char* searched_as = name;  // In the log.
  const char* failure;
};

namespace {

using Source = SideTable::Source;

void SetChat(const Source& source, Row& row) { row.Set("chat_row_id", source.message.chat_row_id); }

// The list holds old ids.
void ForgetUserList(const Source&, Row& row) { row.Set("user_jid_row_id_csv", nullptr); }

void RenumberParticipant(const Source& source, Row& row) {
  const int64_t user = source.data.CarryJid(source.row["user_jid_row_id"].Int());
  if (user == kNoId) return row.Clear();
  row.Set("user_jid_row_id", user);
}

// The link is written later, once the call has its new id.
void GetCallMsg(const Source& source, Row& row) {
  source.data.InsertWACallLog(source.row["call_log_row_id"].Int(), source.message.new_id);
  row.Clear();
}

void RenumberQuote(const Source& source, Row& row) {
  const int64_t old_sender = source.row["sender_jid_row_id"].Int();
  const int64_t sender = source.data.CarryJid(old_sender);
  if (old_sender != kNoId && sender == kNoId) {
    source.data.left_out_.Add("quotes of an unknown sender");
    return row.Clear();
  }
  row.Set("sender_jid_row_id", sender);
  row.Set("chat_row_id", source.message.chat_row_id);
  row.Set("parent_message_chat_row_id", source.message.chat_row_id);
  row.Set("key_id", source.row["key_id"].AsText());  // May be empty, but not NULL.
  row.Set("text_data", NullIfEmpty(source.row["text_data"].AsText()));
  row.Set("payment_transaction_id", NullIfEmpty(source.row["payment_transaction_id"].AsText()));
}

constexpr StandIn kOlderMediaColumns[] = {
    {"transferred", 1},
    {"transcoded", 1},
};
constexpr StandIn kOlderEphemeralSettingColumns[] = {
    {"setting_duration", 0},
    {"setting_reason", 0},
};
constexpr StandIn kOlderTextColumns[] = {
    {"invite_link_group_type", 0},
};
// A quote's direction, sender and key name the message that it quotes.
constexpr StandIn kOlderQuoteColumns[] = {
    {"timestamp", std::nullopt}, {"message_type", std::nullopt},           {"origin", std::nullopt},
    {"text_data", std::nullopt}, {"payment_transaction_id", std::nullopt}, {"lookup_tables", 0},
};

constexpr SideTable kSideTables[] = {
    {.name = "message_media",
     .columns = "autotransfer_retry_enabled, multicast_id, media_job_uuid, transferred, "
                "transcoded, file_path, file_size, suspicious_content, trim_from, trim_to, face_x, "
                "face_y, media_key, media_key_timestamp, width, height, has_streaming_sidecar, "
                "gif_attribution, thumbnail_height_width_ratio, direct_path, first_scan_sidecar, "
                "first_scan_length, message_url, mime_type, file_length, media_name, file_hash, "
                "media_duration, page_count, enc_file_hash, partial_media_hash, "
                "partial_media_enc_hash, is_animated_sticker, original_file_hash, mute_video, "
                "media_caption, media_upload_handle",
     .stand_ins = kOlderMediaColumns,
     .others = OtherColumns::kNullWhereLacking,
     .kind = kKindMedia,
     .adapt = SetChat,
     .failure = "Merge media failed!!!"},
    {.name = "message_vcard",
     .columns = "vcard",
     .kind = kKindContact,
     .rows = SideTable::kEveryRow,
     .failure = "Merge contact failed!!!"},
    {.name = "message_ephemeral_setting",
     .columns = "setting_duration, setting_reason",
     .stand_ins = kOlderEphemeralSettingColumns,
     .kind = kKindEphemeralSetting,
     .adapt = ForgetUserList,
     .failure = "Merge limit time failed!!!"},
    {.name = "message_location",
     .columns = "latitude, longitude, place_name, place_address, url, "
                "live_location_share_duration, live_location_sequence_number, "
                "live_location_final_latitude, live_location_final_longitude, "
                "live_location_final_timestamp, map_download_status",
     .others = OtherColumns::kNullWhereLacking,
     .kind = kKindLocation,
     .adapt = SetChat,
     .failure = "Merge location failed!!!"},
    {.name = "message_text",
     .columns = "description, page_title, url, font_style, text_color, background_color, "
                "preview_type, invite_link_group_type, counter_abuse_token",
     .stand_ins = kOlderTextColumns,
     .others = OtherColumns::kNullWhereLacking,
     .kind = kKindLink,
     .messages = SideTable::kOfAnyKind,
     .failure = "Merge url failed!!!"},
    {.name = "message_view_once_media",
     .columns = "state",
     .kind = kKindViewOnce,
     .failure = "Merge view once message failed!!!"},
    {.name = "message_system",
     .columns = "action_type",
     .kind = kKindSystem,
     .failure = "Merge system message failed!!!"},
    {.name = "message_system_chat_participant",
     .columns = "user_jid_row_id",
     .kind = kKindSystemParticipants,
     .rows = SideTable::kEveryRow,
     .adapt = RenumberParticipant,
     .options = {.on_conflict = OnConflict::kIgnore},
     .failure = "Merge system participant failed!!!"},
    {.name = "message_call_log",
     .columns = "call_log_row_id",
     .kind = kKindCall,
     .adapt = GetCallMsg,
     .searched_as = "Message Call Log",
     .failure = "Get call failed!!!"},
    {.name = "message_thumbnail",
     .columns = "thumbnail",
     .kind = kKindThumbnail,
     .messages = SideTable::kOfAnyKind,
     .failure = "Merge thumbnail failed!!!"},
    {.name = "message_quoted",
     .columns = "from_me, sender_jid_row_id, key_id, timestamp, message_type, origin, text_data, "
                "payment_transaction_id, lookup_tables",
     .stand_ins = kOlderQuoteColumns,
     .kind = kKindQuoted,
     .messages = SideTable::kOfAnyKind,
     .adapt = RenumberQuote,
     .options = {.empty_text_as_null = false},
     .searched_as = "Message Quote",
     .failure = "Merge quoted message failed!!!"},
};

}  // namespace

std::vector<SideTableCopier> SideTableCopier::ForAllTables(AndroidData& data) {
  std::vector<SideTableCopier> copiers;
  for (const SideTable& table : kSideTables) copiers.emplace_back(data, table);
  return copiers;
}

SideTableCopier SideTableCopier::Of(AndroidData& data, std::string_view table) {
  return {data, *std::ranges::find(kSideTables, table, &SideTable::name)};
}

SideTableCopier::SideTableCopier(AndroidData& data, const SideTable& table)
    : data_(data),
      table_(table),
      all_rows_(data.backup_db_, Concat("SELECT rowid, message_row_id FROM ", table.name),
                PreparedQuery::kOptional),
      writer_(data.transfer_db_, table.name, table.options),
      held_row_(data.transfer_db_, Concat("SELECT rowid, * FROM ", table.name, " WHERE rowid = ?")),
      all_held_rows_(data.transfer_db_, Concat("SELECT rowid, message_row_id FROM ", table.name)),
      delete_held_row_(data.transfer_db_, Concat("DELETE FROM ", table.name, " WHERE rowid = ?")) {}

// Tried first with every column, as the current version of the app has them: that spares looking
// up the columns of the table.
int SideTableCopier::MakeOneRowQuery() {
  const auto query_of = [&](std::string_view columns) {
    return Concat("SELECT ", columns, " FROM ", table_.name, " WHERE rowid = ?");
  };
  one_row_.emplace(data_.backup_db_, query_of(table_.columns), PreparedQuery::kOptionalColumns);
  if (one_row_->IsAvailable()) return kOk;
  std::string columns;
  RETURN_IF_ERROR(ColumnsOrStandIns(data_.backup_db_, table_.name, table_.columns, table_.stand_ins,
                                    columns, table_.others));
  one_row_.emplace(data_.backup_db_, query_of(columns));
  return kOk;
}

int SideTableCopier::CopyRowsOfMessages() {
  for (const WAMessage& message : data_.messages_) {
    RETURN_IF_ERROR(LogIfFailed(CopyRowsOf(message), "%s", table_.failure));
  }
  return kOk;
}

int SideTableCopier::ForEachCopy(const WAMessage& message, auto&& visit) {
  if (!message.kinds[table_.kind] && table_.messages == SideTable::kOfItsKind) return kOk;
  if (message.kinds[table_.kind]) {
    if (!one_row_) RETURN_IF_ERROR(MakeOneRowQuery());
    RETURN_IF_ERROR(PrepareSearch(data_.backup_db_, *one_row_, table_.searched_as));
  }
  RETURN_IF_ERROR(by_message_.BuildOnce(
      all_rows_, [](const ResultRow& row) { return row["message_row_id"].Int(); }));

  const auto fill = [&](const ResultRow& source, Row& row) {
    row.SetAll(source);
    row.Set("message_row_id", message.new_id);
    if (table_.adapt != nullptr) table_.adapt({source, message, data_}, row);
  };
  for (const RowIndex::Entry& entry : by_message_.Find(message.old_id)) {
    if (!one_row_) RETURN_IF_ERROR(MakeOneRowQuery());
    RETURN_IF_ERROR(one_row_->FirstRow(
        {entry.row_id}, [&](const ResultRow& source) { return visit(source, fill); }));
    if (table_.rows == SideTable::kFirstRow) break;
  }
  return kOk;
}

int SideTableCopier::CopyRowsOf(const WAMessage& message) {
  return ForEachCopy(message, [&](const ResultRow& source, auto& fill) {
    return writer_.Insert([&](Row& row) { fill(source, row); });
  });
}

// The transfer has no index on the message of a table of several rows a message.
int SideTableCopier::ForEachHeldRow(int64_t message_id, auto&& visit) {
  RETURN_IF_ERROR(held_by_message_.BuildOnce(
      all_held_rows_, [](const ResultRow& row) { return row["message_row_id"].Int(); }));
  for (const RowIndex::Entry& entry : held_by_message_.Find(message_id)) {
    RETURN_IF_ERROR(held_row_.FirstRow({entry.row_id}, visit));
  }
  return kOk;
}

namespace {

// Whether a held row holds each value of the phone's. `positions` keeps, for each column of `row`,
// where `held` has it: a row keeps its columns' places from one filling to the next, and so does
// a query.
bool Holds(const ResultRow& held, const Row& row, std::vector<int>& positions) {
  for (int at = 0; at < row.width(); ++at) {
    if (at == std::ssize(positions)) positions.push_back(held.PositionOf(Column(row.name(at))));
    if (!row.IsSet(at)) continue;
    const int position = positions[at];
    const Value value = position != ColumnPositions::kAbsent ? held.at(position) : Value();
    if (!IsSameValue(value, row.at(at))) return false;
  }
  return true;
}

// Twins' rows of a table of one row a message written at once, so that they share what SQLite
// spends on a statement beyond its rows. 16 and 64 took more.
constexpr size_t kRowsPerWrite = 32;
constexpr char kKey[] = "message_row_id";  // Of each of those tables, its row's message.

// Adds each of `rows` rows of the phone's values, bound in the order of `positions`, or writes them
// into the held row of its message, unless it holds each already. `kept` is a column whose held
// value stays where the phone's is empty. No function is called: one might fail halfway, so SQLite
// would keep a copy of each page that the statement changes, in a file once they are many.
std::string WriteSql(std::string_view table, const Row& row, std::span<const int> positions,
                     const char* kept, size_t rows) {
  std::string columns;
  std::string placeholders;
  std::string changed;  // Of the held row: its key stays.
  std::string values;
  for (size_t i = 0; i < positions.size(); ++i) {
    const std::string& name = row.name(positions[i]);
    const char* separator = i == 0 ? "" : ", ";
    columns += Concat(separator, name);
    placeholders += Concat(separator, "?");
    if (name == kKey) continue;
    const std::string phone = "excluded." + name;
    separator = changed.empty() ? "" : ", ";
    changed += Concat(separator, name);
    values += kept != nullptr && name == kept
                  ? Concat(separator, "CASE WHEN ", phone, " <> '' THEN ", phone, " WHEN ", name,
                           " <> '' THEN ", name, " END")
                  : Concat(separator, phone);
  }
  std::string sql = Concat("INSERT INTO ", table, " (", columns, ") VALUES (", placeholders, ")");
  for (size_t i = 1; i < rows; ++i) sql += Concat(", (", placeholders, ")");
  return Concat(sql, " ON CONFLICT (", kKey, ") DO UPDATE SET (", changed, ") = (", values,
                ") WHERE (", changed, ") IS NOT (", values, ")");
}

}  // namespace

int SideTableCopier::QueueFirstRow(const Row& row, const char* kept) {
  if (row.shape() != queued_shape_ || kept != queued_kept_) {
    RETURN_IF_ERROR(Flush());
    queued_shape_ = row.shape();
    queued_kept_ = kept;
    queued_positions_ = row.SortedPositions();
    write_batch_ = SQLite3Stmt(WriteSql(table_.name, row, queued_positions_, kept, kRowsPerWrite));
    write_one_ = SQLite3Stmt(WriteSql(table_.name, row, queued_positions_, kept, 1));
  }
  for (const int position : queued_positions_) {
    const Value value = row.at(position);
    queued_.Add(NullIf(
        table_.options.empty_text_as_null && value.IsText() && value.content().empty(), value));
  }
  return queued_.size() == kRowsPerWrite * queued_positions_.size() ? Flush() : kOk;
}

int SideTableCopier::Flush() {
  if (queued_.empty()) return kOk;
  const std::span<const Value> values = queued_.View();
  const size_t width = queued_positions_.size();
  int code = kOk;
  if (values.size() == kRowsPerWrite * width) {
    code = Write(write_batch_, values);
  } else {
    for (size_t first = 0; first < values.size() && code == kOk; first += width) {
      code = Write(write_one_, values.subspan(first, width));
    }
  }
  queued_.Clear();
  return code;
}

// The values last through the step, so SQLite need not copy them. A number or NULL bound in the
// run before at the same place stays bound, as most of them are.
int SideTableCopier::Write(SQLite3Stmt& statement, std::span<const Value> values) {
  SQLite3Wrapper& db = data_.transfer_db_;
  if (statement.stmt == nullptr && statement.Prepare(db) != SQLITE_OK) {
    return Fail(kErrorPrepare, "Sqlite error message:{%s} !!! Prepare failed, sql:{%s}",
                db.ErrorMessage(), statement.sql);
  }
  // An insert, whichever of the two each row takes, and a bind that fails is its failure.
  int code = SQLITE_OK;
  for (int position = 1; const Value& value : values) {
    code = statement.BindUnlessBound(position++, value);
    if (code != SQLITE_OK) break;
  }
  if (code == SQLITE_OK) code = sqlite3_step(statement.stmt);
  sqlite3_reset(statement.stmt);
  if (code == SQLITE_DONE) return kOk;
  return Fail(kErrorWrite, "Sqlite error message:{%s} !!! Insert failed! sql:{%s}",
              db.ErrorMessage(), statement.sql);
}

int SideTableCopier::ReplaceRowsOf(const WAMessage& message, const char* kept) {
  size_t count = 0;
  bool is_whole = true;
  RETURN_IF_ERROR(ForEachCopy(message, [&](const ResultRow& source, auto& fill) {
    if (count == phone_rows_.size()) {
      phone_rows_.emplace_back();
      held_positions_.emplace_back();
    }
    Row& row = phone_rows_[count];
    row.Clear();
    fill(source, row);
    row.empty() ? is_whole = false : ++count;
    return kOk;
  }));
  // A list of the message's kind is the phone's even where it is empty. A single row that the phone
  // lacks is no value of its own: a conversion may have made it.
  if (count == 0 && (table_.rows == SideTable::kFirstRow || !message.kinds[table_.kind])) {
    return kOk;
  }
  const std::span phone_rows(phone_rows_.data(), count);
  if (table_.rows == SideTable::kFirstRow) return QueueFirstRow(phone_rows.front(), kept);

  // Each phone row that a held one holds already, and the held rows that hold none.
  std::vector<bool> is_held(count, false);
  held_row_ids_.clear();
  RETURN_IF_ERROR(ForEachHeldRow(message.new_id, [&](const ResultRow& held) {
    for (size_t i = 0; i < count; ++i) {
      if (!is_held[i] && Holds(held, phone_rows[i], held_positions_[i])) {
        is_held[i] = true;
        return;
      }
    }
    held_row_ids_.push_back(held.at(0).Int());
  }));
  if (is_whole) {
    for (const int64_t row_id : held_row_ids_) {
      RETURN_IF_ERROR(delete_held_row_.Execute({row_id}, kErrorQuery));
    }
  }
  for (size_t i = 0; i < count; ++i) {
    if (is_held[i]) continue;
    RETURN_IF_ERROR(writer_.Insert([&](Row& row) { row = phone_rows[i]; }));
  }
  return kOk;
}

}  // namespace quendal::WhatsappStandardAndroid
