#include "whatsapp/merge/ios/HeldMessages.h"

#include <algorithm>
#include <bit>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "common/StringUtil.h"
#include "whatsapp/ios/reader/IosKinds.h"
#include "whatsapp/merge/TwinKey.h"
#include "whatsapp/merge/ios/Twins.h"

namespace quendal::WhatsappStandardIOS {
namespace {

// What a conversion keeps of the numbers: a link comes back as a text, and a timer change as the
// group event of a timer. A medium keeps its type, and an unknown event its type and group event.
// A medium's group event is the phone's mark of what it received, which a conversion does not keep.
auto KindOf(int64_t type, int64_t group_event) {
  MMessageType kind = ios_reader::_GetAnMessageType(type, group_event, {});
  if (kind == kMsgDisappearingTimer) kind = kMsgEphemeralSetting;
  const bool is_unknown = kind == kMsgUnknown;
  return std::tuple(kind, is_unknown || kind == kMsgMedia ? type : 0, is_unknown ? group_event : 0);
}

// The group event tells events apart; on any other message the phone and the converters fill it
// differently, so it is no difference there.
bool IsEvent(int64_t type) { return ios_reader::IsKindedByGroupEvent(type); }

int Prepare(SQLite3Wrapper& db, SQLite3Stmt& statement, std::string sql) {
  statement = SQLite3Stmt(std::move(sql));
  if (statement.Prepare(db) == SQLITE_OK) return kOk;
  return Fail(kErrorPrepare, "Sqlite error message:{%s} !!! Prepare failed, sql:{%s}",
              db.ErrorMessage(), statement.sql);
}

int Step(SQLite3Wrapper& db, SQLite3Stmt& statement) {
  statement.rc = sqlite3_step(statement.stmt);
  sqlite3_reset(statement.stmt);
  if (statement.rc == SQLITE_DONE) return kOk;
  return Fail(kErrorQuery, "Sqlite error message:{%s} !!! Update failed, sql:{%s}",
              db.ErrorMessage(), statement.sql);
}

// Sets every column of one row to the value bound for it, but where its `held_where` holds: the
// first two values are those that `held_where` names, and the last the row's key.
template <class Record>
std::string RewriteSql(const char* table, std::span<const TwinColumn<Record>> columns) {
  std::string sets;
  int position = 2;
  for (const auto& column : columns) {
    const std::string value = Concat("?", std::to_string(++position));
    sets += Concat(sets.empty() ? "" : ", ", column.name, " = ");
    sets += column.held_where == nullptr ? value
                                         : Concat("CASE WHEN ", column.held_where, " THEN ",
                                                  column.name, " ELSE ", value, " END");
  }
  return Concat("UPDATE ", table, " SET ", sets, " WHERE Z_PK = ?", std::to_string(position + 1));
}

// `rows` is the number of rows that it set: 0 where the table has no row of that key.
template <class Record>
int RewriteRow(SQLite3Wrapper& db, SQLite3Stmt& statement, const char* table,
               std::span<const TwinColumn<Record>> columns, const Record& record, bool verdict,
               bool has_phone_file, int& rows) {
  if (statement.stmt == nullptr) {
    RETURN_IF_ERROR(Prepare(db, statement, RewriteSql(table, columns)));
  }
  int position = 0;
  if (statement.Bind(++position, verdict) != SQLITE_OK) return kErrorBind;
  if (statement.Bind(++position, has_phone_file) != SQLITE_OK) return kErrorBind;
  for (const auto& column : columns) {
    if (statement.Bind(++position, column.value(record), SQLITE_STATIC) != SQLITE_OK) {
      return kErrorBind;
    }
  }
  if (statement.Bind(++position, record.key) != SQLITE_OK) return kErrorBind;
  RETURN_IF_ERROR(Step(db, statement));
  rows = sqlite3_changes(db.db);
  return kOk;
}

}  // namespace

// A row that keeps its held text, which is seldom, goes by itself, so that the batches need not
// test each row for it.
int HeldMessages::TwinRows::Queue(WAMessage&& row, bool keeps_held_text) {
  if (keeps_held_text) {
    int rows = 0;
    RETURN_IF_ERROR(RewriteRow(db_, keeping_text_, "ZWAMESSAGE", TwinMessageColumns(), row,
                               /*verdict=*/true, /*has_phone_file=*/false, rows));
    if (rows == 1) return kOk;
    return Fail(kErrorQuery, "Update failed: a held row of {%s} is gone, sql:{%s}", "ZWAMESSAGE",
                keeping_text_.sql);
  }
  queued_.push_back(std::move(row));
  return queued_.size() == kRowsPerStatement ? Flush() : kOk;
}

// A batch that is not full goes in statements of halves, quarters and so on of a full one, which
// share what a statement costs as a full batch does, down to the fewest rows that spare more than
// preparing their statement costs; the rows after those one at a time.
int HeldMessages::TwinRows::Flush() {
  std::span<const WAMessage> rest = queued_;
  for (size_t rows = kRowsPerStatement; rows >= kFewestBatchedRows; rows /= 2) {
    if (rest.size() < rows) continue;
    RETURN_IF_ERROR(SetBatch(rest.first(rows)));
    rest = rest.subspan(rows);
  }
  for (size_t row = 0; row < rest.size(); ++row) RETURN_IF_ERROR(SetBatch(rest.subspan(row, 1)));
  queued_.clear();
  return kOk;
}

// The rows are set as the conflicts of an insert. Each key is of a row that the transfer held,
// which nothing deletes, so no row is ever inserted.
int HeldMessages::TwinRows::SetBatch(std::span<const WAMessage> rows) {
  const auto columns = TwinMessageColumns();
  SQLite3Stmt& batch = batches_[std::countr_zero(rows.size())];
  if (batch.stmt == nullptr) {
    std::string names;
    std::string sets;
    std::string row = "(?";
    for (const auto& column : columns) {
      names += Concat(", ", column.name);
      sets += Concat(sets.empty() ? "" : ", ", column.name, " = excluded.", column.name);
      row += ", ?";
    }
    row += ")";
    std::string values = row;
    for (size_t i = 1; i < rows.size(); ++i) values += Concat(", ", row);
    RETURN_IF_ERROR(Prepare(db_, batch,
                            Concat("INSERT INTO ZWAMESSAGE (Z_PK", names, ") VALUES ", values,
                                   " ON CONFLICT(Z_PK) DO UPDATE SET ", sets)));
  }
  // The values last through the step, so SQLite need not copy them. A number or NULL bound in the
  // batch before at the same place stays bound, as most of them are.
  int position = 0;
  for (const WAMessage& row : rows) {
    if (batch.BindUnlessBound(++position, row.key) != SQLITE_OK) return kErrorBind;
    for (const auto& column : columns) {
      if (batch.BindUnlessBound(++position, column.value(row)) != SQLITE_OK) return kErrorBind;
    }
  }
  // Should a held row be gone after all, the merge fails rather than leave a row of the batch.
  sqlite3_set_last_insert_rowid(db_.db, 0);
  RETURN_IF_ERROR(Step(db_, batch));
  if (sqlite3_last_insert_rowid(db_.db) == 0) return kOk;
  return Fail(kErrorQuery, "Update failed: a held row of {%s} is gone, sql:{%s}", "ZWAMESSAGE",
              batch.sql);
}

int HeldMessages::TwinMedia::Rewrite(const WAMedia& twin, bool keeps_held_title,
                                     bool has_phone_file, bool& is_held) {
  int rows = 0;
  RETURN_IF_ERROR(RewriteRow(db_, update_, "ZWAMEDIAITEM", TwinMediumColumns(), twin,
                             keeps_held_title, has_phone_file, rows));
  is_held = rows != 0;
  return kOk;
}

// In the order in which Load reads them.
constexpr char kHeldNotes[] =
    "SELECT Z_PK, ZCHATSESSION, ZSORT, ZLASTSESSION, ZMESSAGEDATE, ZSTANZAID, ZGROUPMEMBER, "
    "ZMEDIAITEM, ZMESSAGETYPE, ZGROUPEVENTTYPE, ZMESSAGESTATUS, ZISFROMME, ZSTARRED, ZTEXT "
    "FROM ZWAMESSAGE ORDER BY Z_PK";

HeldMessages::HeldMessages(StorePair& store)
    : all_(store.transfer, kHeldNotes),
      text_(store.transfer, "SELECT ZTEXT FROM ZWAMESSAGE WHERE Z_PK = ?"),
      member_(store.transfer, "SELECT ZMEMBERJID FROM ZWAGROUPMEMBER WHERE Z_PK = ?"),
      title_(store.transfer, "SELECT ZTITLE FROM ZWAMEDIAITEM WHERE Z_PK = ?"),
      give_medium_(store.transfer, "UPDATE ZWAMESSAGE SET ZMEDIAITEM = ? WHERE Z_PK = ?"),
      rewrite_(store.transfer),
      rewrite_medium_(store.transfer) {}

// The transfer has no index and must not get one, so one pass serves every question.
int HeldMessages::Load() {
  RETURN_IF_ERROR(all_.ForEachRow({}, [&](const ResultRow& row) {
    int at = 0;
    const auto next = [&] { return row.at(at++); };
    // In the order of kHeldNotes.
    HeldRow& held = rows_.emplace_back(
        HeldRow{.key = next().Int(), .chat = next().Int(), .sort = next().Int()});
    const Value last_session = next();
    held.last_session = last_session.Int();
    held.date = next().AsReal();
    const std::string_view stanza = next().TextView();
    held.group_member = next().Int();
    held.media_item = next().Int();
    held.type = next().Int();
    held.group_event_type = next().Int();
    held.status = next().Int();
    held.is_from_me = next().Int() == 1;
    held.is_starred = next().Int() != 0;
    const std::string_view text = next().TextView();
    held.text_hash = StringHash()(text);
    held.has_text = !text.empty();
    held.stanza_offset = stanzas_.size();
    held.stanza_size = static_cast<uint32_t>(stanza.size());
    stanzas_ += stanza;

    ChatEnd& end = chat_ends_[held.chat];
    const ChatEnd::Dated dated = {.key = held.key, .date = held.date, .sort = held.sort};
    end.last_sort = std::max(end.last_sort, held.sort);
    end.Consider(dated);
    end.held_.push_back(dated);
    if (!last_session.IsNull()) end.marked_as_last.push_back(held.key);
    by_key_.Add(TwinKey(held.chat, stanza, SecondOf(held.date)), std::ssize(rows_) - 1);
  }));
  by_key_.Seal();
  return kOk;
}

void HeldMessages::FindCandidates(std::span<const int64_t> twin_keys) {
  // In ascending order, so that the entries come in the order of their keys.
  page_keys_.assign(twin_keys.begin(), twin_keys.end());
  std::ranges::sort(page_keys_);
  const auto [repeated, end] = std::ranges::unique(page_keys_);
  page_keys_.erase(repeated, end);
  page_entries_.clear();
  for (const int64_t twin_key : page_keys_) {
    const auto found = by_key_.Find(twin_key);
    page_entries_.insert(page_entries_.end(), found.begin(), found.end());
  }
}

int HeldMessages::FindTwin(const WAMessage& message, const Sighting& sighting, HeldTwin& twin) {
  twin = {};
  const auto candidates =
      std::ranges::equal_range(page_entries_, sighting.twin_key, {}, &RowIndex::Entry::key);
  // Gathered whole first: how many hold the stanza id decides what has to agree.
  same_message_.clear();
  int64_t same_stanza = 0;
  for (const auto& candidate : candidates) {
    HeldRow& held = rows_[candidate.row_id];
    if (held.chat != message.chat || StanzaOf(held) != message.stanza_id) continue;
    ++same_stanza;
    const bool are_events = IsEvent(held.type) && IsEvent(message.type);
    // A conversion gives an event the direction of its own choosing.
    bool is_same_message = are_events || held.is_from_me == message.is_from_me;
    // Only a message with a sender can name one where the held one names none.
    if (is_same_message && are_events && held.group_member != kNoKey && !sighting.sender.empty()) {
      RETURN_IF_ERROR(IsSender(held.group_member, sighting.sender, is_same_message));
    }
    if (is_same_message && !held.is_taken) same_message_.push_back(&held);
  }

  const bool is_content_deciding =
      message.stanza_id.empty() || sighting.is_key_repeated || same_stanza > 1;
  for (HeldRow* held : same_message_) {
    if (is_content_deciding) {
      bool is_same = false;
      RETURN_IF_ERROR(IsSameContent(*held, message, is_same));
      if (!is_same) continue;
    }
    held->is_taken = true;
    twin = {.key = held->key,
            .chat = held->chat,
            .sort = held->sort,
            .last_session = held->last_session,
            .media_item = held->media_item,
            .group_member = held->group_member,
            .status = held->status,
            .is_starred = held->is_starred};
    // Where both hold a text, the held one is read unless its hash is the phone's.
    if (held->has_text && !message.text.empty() && StringHash()(message.text) != held->text_hash) {
      twin.is_phone_text = false;
      return ReadText(*held, twin.text);
    }
    return kOk;
  }
  return kOk;
}

// Where the stanza id does not tell, what a conversion leaves as it was. Only a text keeps its
// text: a conversion fills an event's with names and ids, writes a card's anew, and moves a caption
// there.
int HeldMessages::IsSameContent(const HeldRow& held, const WAMessage& message, bool& is_same) {
  const auto kind = KindOf(held.type, held.group_event_type);
  is_same = kind == KindOf(message.type, message.group_event_type) &&
            SecondOf(held.date) == SecondOf(message.date);
  if (!is_same || std::get<MMessageType>(kind) != kMsgText) return kOk;
  return IsSameText(held, message.text, is_same);
}

// By the hash where it tells, and else by the text itself.
int HeldMessages::IsSameText(const HeldRow& held, std::string_view text, bool& is_same) {
  if (!held.has_text || text.empty()) {
    is_same = !held.has_text && text.empty();
    return kOk;
  }
  is_same = StringHash()(text) == held.text_hash;
  if (is_same) return kOk;
  std::string held_text;
  RETURN_IF_ERROR(ReadText(held, held_text));
  is_same = WhatsappStandardIOS::IsSameText(held_text, text);
  return kOk;
}

int HeldMessages::ReadText(const HeldRow& held, std::string& text) {
  return text_.FirstRow({held.key}, [&](const ResultRow& row) { text = row.at(0).Text(); });
}

int HeldMessages::TitleOf(int64_t item, std::string& title, bool& is_held) {
  is_held = false;
  return title_.FirstRow({item}, [&](const ResultRow& row) {
    title = row.at(0).Text();
    is_held = true;
  });
}

int HeldMessages::GiveMedium(int64_t held, int64_t item) {
  return give_medium_.Execute({item, held}, kErrorQuery);
}

void HeldMessages::ChatEnd::Consider(const WAMessage& message) {
  Consider(Dated{.key = message.key, .date = message.date, .sort = message.sort});
}

void HeldMessages::ChatEnd::Consider(const Dated& message) {
  if (newest != kNoKey &&
      std::tie(message.date, message.sort) < std::tie(newest_date, newest_sort)) {
    return;
  }
  newest = message.key;
  newest_date = message.date;
  newest_sort = message.sort;
}

// Only the newest taking an earlier time can make another message the newest, which may be any.
void HeldMessages::ChatEnd::Retime(const WAMessage& twin) {
  retimed_.push_back({.key = twin.key, .date = twin.date, .sort = twin.sort});
  if (twin.key == newest && twin.date < newest_date) {
    is_newest_lowered_ = true;
    newest_date = twin.date;
    return;
  }
  Consider(twin);
}

// Only then do the held messages need the times that the twins took, those of every twin so far,
// should a chat come again.
void HeldMessages::ChatEnd::ReviseNewest() {
  if (!std::exchange(is_newest_lowered_, false)) return;
  for (const Dated& twin : retimed_) {
    const auto held = std::ranges::lower_bound(held_, twin.key, {}, &Dated::key);
    if (held != held_.end() && held->key == twin.key) held->date = twin.date;
  }
  retimed_.clear();
  newest = kNoKey;
  newest_date = 0;
  newest_sort = 0;
  for (const Dated& held : held_) Consider(held);
}

// A round trip may lose the actor of an event, and then it tells nothing.
int HeldMessages::IsSender(int64_t member, std::string_view sender, bool& is_sender) {
  std::string held_sender;
  RETURN_IF_ERROR(member_.FirstRow(
      {member}, [&](const ResultRow& row) { held_sender = row["ZMEMBERJID"].Text(); }));
  is_sender = held_sender.empty() || held_sender == sender;
  return kOk;
}

}  // namespace quendal::WhatsappStandardIOS
