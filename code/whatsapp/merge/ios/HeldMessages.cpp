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
#include "whatsapp/merge/KeyRuns.h"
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

// Where the stanza id does not tell, what a conversion leaves as it was. Only a text keeps its
// text: a conversion fills an event's with names and ids, writes a card's anew, and moves a caption
// there.
bool IsSameContent(const WAMessage& held, const WAMessage& message) {
  const auto kind = KindOf(held.type, held.group_event_type);
  return kind == KindOf(message.type, message.group_event_type) &&
         (std::get<MMessageType>(kind) != kMsgText || IsSameText(held.text, message.text)) &&
         SecondOf(held.date) == SecondOf(message.date);
}

// The held messages of a range of keys, in their order, that meet `condition` as well.
std::string RangeSql(std::string_view condition) {
  return Concat(
      "SELECT Z_PK, ", kMessageColumns,
      ", ZGROUPMEMBER, ZMEDIAITEM, ZLASTSESSION FROM ZWAMESSAGE WHERE Z_PK BETWEEN ? AND ?",
      condition, " ORDER BY Z_PK");
}

}  // namespace

template <class Record>
uint64_t HeldMessages::ChangedColumns<Record>::ChangedColumnsOf(const Record& record,
                                                                const Record& held) const {
  return DifferingColumns(record, held);
}

template <class Record>
int HeldMessages::ChangedColumns<Record>::Queue(Record&& record, const Record& held) {
  const uint64_t changed = ChangedColumnsOf(record, held);
  if (changed == 0) return kOk;
  if ((changed & ~batched_columns_) != 0) {
    // Each column costs every row of a batch, so one that few rows differ in may cost more than
    // it spares. The rows queued before are set first, as the rows come.
    if (std::popcount(batched_columns_ | changed) > kMostBatchedColumns) {
      RETURN_IF_ERROR(Flush());
      return SetRow(record, changed);
    }
    // The rows queued so far set none of the new columns, which their bits tell the statement.
    batched_columns_ |= changed;
    batches_ = {};
  }
  queued_.emplace_back(std::move(record), changed);
  return queued_.size() == kRowsPerStatement ? Flush() : kOk;
}

// A batch that is not full goes in statements of halves, quarters and so on of a full one, which
// share what a statement costs as a full batch does, down to the fewest rows that spare more than
// preparing their statement costs; the rows after those one at a time.
template <class Record>
int HeldMessages::ChangedColumns<Record>::Flush() {
  std::span<const Queued> rest = queued_;
  for (size_t rows = kRowsPerStatement; rows >= kFewestBatchedRows; rows /= 2) {
    if (rest.size() < rows) continue;
    RETURN_IF_ERROR(SetBatch(rest.first(rows)));
    rest = rest.subspan(rows);
  }
  for (const auto& [record, changed] : rest) RETURN_IF_ERROR(SetRow(record, changed));
  queued_.clear();
  return kOk;
}

// The rows are set as the conflicts of an insert. Each key is of a row read in this transaction,
// which nothing deletes, so no row is ever inserted, and the Z_OPT that each would insert, which a
// twin never sets, tells which of the columns it sets.
template <class Record>
int HeldMessages::ChangedColumns<Record>::SetBatch(std::span<const Queued> rows) {
  SQLite3Stmt& batch = batches_[std::countr_zero(rows.size())];
  if (batch.stmt == nullptr) {
    std::string names;
    std::string sets;
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (!(batched_columns_ & (uint64_t{1} << i))) continue;
      const char* name = columns_[i].name;
      names += Concat(", ", name);
      sets +=
          Concat(sets.empty() ? "" : ", ", name, " = CASE WHEN excluded.Z_OPT & ",
                 std::to_string(uint64_t{1} << i), " THEN excluded.", name, " ELSE ", name, " END");
    }
    std::string row = "(?, ?";
    for (int set = std::popcount(batched_columns_); set > 0; --set) row += ", ?";
    row += ")";
    std::string values = row;
    for (size_t i = 1; i < rows.size(); ++i) values += Concat(", ", row);
    RETURN_IF_ERROR(
        Prepare(batch, Concat("INSERT INTO ", table_, " (Z_PK, Z_OPT", names, ") VALUES ", values,
                              " ON CONFLICT(Z_PK) DO UPDATE SET ", sets)));
  }
  // The values last through the step, so SQLite need not copy them. A number or NULL bound in the
  // batch before at the same place stays bound, as most of them are.
  int position = 0;
  for (const auto& [record, changed] : rows) {
    if (batch.BindUnlessBound(++position, record.key) != SQLITE_OK) return kErrorBind;
    if (batch.BindUnlessBound(++position, changed) != SQLITE_OK) return kErrorBind;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const uint64_t bit = uint64_t{1} << i;
      if (!(batched_columns_ & bit)) continue;
      const Value value = changed & bit ? columns_[i].value(record) : Value();
      if (batch.BindUnlessBound(++position, value) != SQLITE_OK) return kErrorBind;
    }
  }
  // Should a held row be gone after all, the merge fails rather than leave a row of the batch.
  sqlite3_set_last_insert_rowid(db_.db, 0);
  RETURN_IF_ERROR(Step(batch));
  if (sqlite3_last_insert_rowid(db_.db) == 0) return kOk;
  return Fail(kErrorQuery, "Update failed: a held row of {%s} is gone, sql:{%s}", table_,
              batch.sql);
}

template <class Record>
int HeldMessages::ChangedColumns<Record>::SetRow(const Record& record, uint64_t columns) {
  auto [entry, is_new] = one_row_.try_emplace(columns);
  SQLite3Stmt& statement = entry->second;
  if (is_new) {
    std::string sets;
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (columns & (uint64_t{1} << i)) {
        sets += Concat(sets.empty() ? "" : ", ", columns_[i].name, " = ?");
      }
    }
    RETURN_IF_ERROR(
        Prepare(statement, Concat("UPDATE ", table_, " SET ", sets, " WHERE Z_PK = ?")));
  }
  int position = 0;
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (!(columns & (uint64_t{1} << i))) continue;
    if (statement.Bind(++position, columns_[i].value(record), SQLITE_STATIC) != SQLITE_OK) {
      return kErrorBind;
    }
  }
  if (statement.Bind(++position, record.key) != SQLITE_OK) return kErrorBind;
  return Step(statement);
}

template <class Record>
int HeldMessages::ChangedColumns<Record>::Prepare(SQLite3Stmt& statement, const std::string& sql) {
  statement = SQLite3Stmt(sql);
  if (statement.Prepare(db_) == SQLITE_OK) return kOk;
  return Fail(kErrorPrepare, "Sqlite error message:{%s} !!! Prepare failed, sql:{%s}",
              db_.ErrorMessage(), statement.sql);
}

template <class Record>
int HeldMessages::ChangedColumns<Record>::Step(SQLite3Stmt& statement) {
  statement.rc = sqlite3_step(statement.stmt);
  sqlite3_reset(statement.stmt);
  if (statement.rc == SQLITE_DONE) return kOk;
  return Fail(kErrorQuery, "Sqlite error message:{%s} !!! Update failed, sql:{%s}",
              db_.ErrorMessage(), statement.sql);
}

template class HeldMessages::ChangedColumns<WAMessage>;
template class HeldMessages::ChangedColumns<WAMedia>;

HeldMessages::HeldMessages(StorePair& store)
    : all_(store.transfer,
           "SELECT Z_PK, ZCHATSESSION, ZSORT, ZLASTSESSION, ZMESSAGEDATE, ZSTANZAID "
           "FROM ZWAMESSAGE"),
      range_(store.transfer, RangeSql("")),
      range_in_chat_(store.transfer, RangeSql(" AND ZCHATSESSION = ?")),
      member_(store.transfer, "SELECT ZMEMBERJID FROM ZWAGROUPMEMBER WHERE Z_PK = ?"),
      medium_(store.transfer,
              Concat("SELECT ZMESSAGE, ", kMediaColumns, " FROM ZWAMEDIAITEM WHERE Z_PK = ?")),
      give_medium_(store.transfer, "UPDATE ZWAMESSAGE SET ZMEDIAITEM = ? WHERE Z_PK = ?"),
      rewrite_(store.transfer, "ZWAMESSAGE", TwinMessageColumns()),
      rewrite_medium_(store.transfer, "ZWAMEDIAITEM", TwinMediumColumns()) {}

// The transfer has no index and must not get one, so one pass serves every question.
int HeldMessages::Load() {
  int64_t last_key = kNoKey;
  RETURN_IF_ERROR(by_key_.BuildOnce(all_, [&](const ResultRow& row) {
    const int64_t chat = row["ZCHATSESSION"].Int();
    ChatEnd& end = chat_ends_[chat];
    const ChatEnd::Dated held = {
        .key = row["Z_PK"].Int(), .date = row["ZMESSAGEDATE"].AsReal(), .sort = row["ZSORT"].Int()};
    last_key = std::max(last_key, held.key);
    end.last_sort = std::max(end.last_sort, held.sort);
    end.Consider(held);
    end.held_.push_back(held);
    if (!row["ZLASTSESSION"].IsNull()) end.marked_as_last.push_back(held.key);
    return TwinKey(chat, row["ZSTANZAID"].TextView(), SecondOf(held.date));
  }));
  for (auto& [chat, end] : chat_ends_) {
    if (!std::ranges::is_sorted(end.held_, {}, &ChatEnd::Dated::key)) {
      std::ranges::sort(end.held_, {}, &ChatEnd::Dated::key);
    }
  }
  if (last_key >= std::ssize(taken_)) taken_.resize(last_key + 1);
  return kOk;
}

int HeldMessages::ReadCandidates(int64_t chat, std::span<const int64_t> twin_keys) {
  // In ascending order, so that the entries come in the order of their keys.
  page_keys_.assign(twin_keys.begin(), twin_keys.end());
  std::ranges::sort(page_keys_);
  const auto [repeated, end] = std::ranges::unique(page_keys_);
  page_keys_.erase(repeated, end);
  page_entries_.clear();
  candidate_keys_.clear();
  read_keys_.clear();
  for (const int64_t twin_key : page_keys_) {
    for (const RowIndex::Entry& entry : by_key_.Find(twin_key)) {
      page_entries_.push_back(entry);
      candidate_keys_.push_back(entry.row_id);
    }
  }
  std::ranges::sort(candidate_keys_);

  // The notes of the chat's held messages give each its place, which the query then need not read.
  // A conversion writes a chat's messages together, and a merge appends them so: where the chat's
  // notes hold every key of a run's range, SQLite need not test the chat of each row. The rows come
  // in the order of their keys, as the run's keys and the notes lie, so each is looked for from
  // where the row before was found.
  const ChatEnd& notes = EndOf(chat);
  return ForEachKeyRun(candidate_keys_, [&](std::span<const int64_t> run) {
    auto wanted = run.begin();
    auto note = std::ranges::lower_bound(notes.held_, run.front(), {}, &ChatEnd::Dated::key);
    const auto read = [&](const ResultRow& row) {
      const int64_t key = row["Z_PK"].Int();
      while (wanted != run.end() && *wanted < key) ++wanted;
      if (wanted == run.end() || *wanted != key) return;
      while (note != notes.held_.end() && note->key < key) ++note;
      if (note == notes.held_.end() || note->key != key) return;
      if (read_keys_.size() == candidates_.size()) candidates_.emplace_back();
      WAMessage& held = candidates_[read_keys_.size()];
      ReadMessage(row, held);
      held.key = key;
      held.chat = chat;
      held.sort = note->sort;
      held.last_session = row["ZLASTSESSION"].Int();
      held.group_member = row["ZGROUPMEMBER"].Int();
      held.media_item = row["ZMEDIAITEM"].Int();
      read_keys_.push_back(key);
    };
    const auto past = std::ranges::upper_bound(notes.held_, run.back(), {}, &ChatEnd::Dated::key);
    if (past - note == run.back() - run.front() + 1) {
      return range_.ForEachRow({run.front(), run.back()}, read);
    }
    return range_in_chat_.ForEachRow({run.front(), run.back(), chat}, read);
  });
}

int HeldMessages::FindTwin(const WAMessage& message, const Sighting& sighting,
                           const WAMessage*& twin) {
  twin = nullptr;
  const auto candidates =
      std::ranges::equal_range(page_entries_, sighting.twin_key, {}, &RowIndex::Entry::key);
  // Gathered whole first: how many hold the stanza id decides what has to agree.
  same_message_.clear();
  int64_t same_stanza = 0;
  for (const auto& candidate : candidates) {
    const auto read = std::ranges::lower_bound(read_keys_, candidate.row_id);
    if (read == read_keys_.end() || *read != candidate.row_id) continue;
    const WAMessage& held = candidates_[read - read_keys_.begin()];
    if (held.chat != message.chat || held.stanza_id != message.stanza_id) continue;
    ++same_stanza;
    const bool are_events = IsEvent(held.type) && IsEvent(message.type);
    // A conversion gives an event the direction of its own choosing.
    bool is_same_message = are_events || held.is_from_me == message.is_from_me;
    // Only a message with a sender can name one where the held one names none.
    if (is_same_message && are_events && held.group_member != kNoKey && !sighting.sender.empty()) {
      RETURN_IF_ERROR(IsSender(held.group_member, sighting.sender, is_same_message));
    }
    if (is_same_message && !taken_[held.key]) same_message_.push_back(&held);
  }

  const bool is_content_deciding =
      message.stanza_id.empty() || sighting.is_key_repeated || same_stanza > 1;
  for (const WAMessage* held : same_message_) {
    if (is_content_deciding && !IsSameContent(*held, message)) continue;
    twin = held;
    taken_[twin->key] = true;
    break;
  }
  return kOk;
}

int HeldMessages::MediumOf(int64_t item, const WAMedia*& medium) {
  medium = nullptr;
  if (rewrite_medium_.IsQueued(item)) RETURN_IF_ERROR(rewrite_medium_.Flush());
  return medium_.FirstRow({item}, [&](const ResultRow& row) {
    ReadMedium(row, medium_read_);
    medium_read_.key = item;
    medium_read_.message = row["ZMESSAGE"].Int();
    medium = &medium_read_;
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
