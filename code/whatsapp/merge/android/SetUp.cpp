// What the merge opens and reads before its first step.

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "common/RestoreCommon.h"
#include "sqlite/DatabaseFile.h"
#include "sqlite/SqliteUtil.h"
#include "whatsapp/android/AppDataFolder.h"
#include "whatsapp/android/ConversionMark.h"
#include "whatsapp/android/MessageTable.h"
#include "whatsapp/android/Preferences.h"
#include "whatsapp/merge/android/MergeControlToAndroid.h"
#include "whatsapp/merge/android/PhoneQueries.h"
#include "whatsapp/model/ContactId.h"

namespace quendal {
namespace {

using namespace WhatsappStandardAndroid;

// A twin is read and rewritten where it lies, all over the store, so the page cache holds the whole
// store and a quarter more: a page takes some room in it beside its bytes, and rows grow. What a
// store holds beyond the most is left to the file system's cache.
constexpr int64_t kLeastCacheKiB = int64_t{64} * 1024;
constexpr int64_t kMostCacheKiB = int64_t{256} * 1024;

struct Counter {
  int64_t AndroidData::*last;
  const char* sql;
  const char* failure;
};

constexpr Counter kCounters[] = {
    {&AndroidData::last_jid_id_, "SELECT max(_id) FROM jid", "Get Last Jid ID Failed!!!"},
    {&AndroidData::last_chat_id_, "SELECT max(_id) FROM chat", "Get Last Chat ID Failed!!!"},
    {&AndroidData::last_member_id_, "SELECT max(_id) FROM group_participant_user",
     "Get Last Group User Number Failed!!!"},
    {&AndroidData::last_message_id_, "SELECT max(_id) FROM message",
     "Get Last message ID Failed!!!"},
    {&AndroidData::last_sort_id_, "SELECT max(sort_id) FROM message",
     "Get Last message sortid Failed!!!"},
    {&AndroidData::last_call_id_, "SELECT max(_id) FROM call_log",
     "Get Last call_log ID Failed!!!"},
};

constexpr char kSideTablesQuery[] =
    "SELECT t.name FROM sqlite_master t, pragma_table_info(t.name) c "
    "WHERE t.type = 'table' AND c.name = 'message_row_id'";

constexpr char kJidMapQuery[] =
    "SELECT j1.raw_string AS lid_raw_string, j2.raw_string AS jid_raw_string FROM jid_map jm "
    "JOIN jid j1 ON jm.lid_row_id = j1._id JOIN jid j2 ON jm.jid_row_id = j2._id";

std::string CacheFor(const std::string& store) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(store, error);
  const int64_t store_kib = error ? 0 : static_cast<int64_t>(size / 1024);
  const int64_t cache_kib = std::clamp(store_kib + store_kib / 4, kLeastCacheKiB, kMostCacheKiB);
  return Concat("PRAGMA cache_size = -", std::to_string(cache_kib));
}

// A read that fails is a failure here: taken for "no such table", it would lose the table's rows.
int HasTable(SQLite3Wrapper& db, std::string_view name, bool& has_table) {
  has_table = false;
  return db.FirstRow("SELECT name FROM sqlite_master WHERE type='table' AND name=?", {name},
                     [&](const ResultRow&) { has_table = true; });
}

}  // namespace

int MergeControlToAndroid::InitWork(std::string_view backup_folder, std::string_view out_folder,
                                    std::string_view account) {
  own_jid_ = Concat(account, "@", kJidServerUser);
  RETURN_IF_ERROR(RefuseAnotherAccount(backup_folder, account));
  RETURN_IF_ERROR(OpenDatabases(backup_folder, out_folder));
  RETURN_IF_ERROR(RefuseOtherConversion());
  RETURN_IF_ERROR(RefuseOlderLayout());
  RETURN_IF_ERROR(RequireColumnsOf(backup_db_, transfer_db_, kPhoneQueries));
  RETURN_IF_ERROR(ReadContactIdentifiers());
  RETURN_IF_ERROR(ReadCounters());
  RETURN_IF_ERROR(ReadJidMap());
  return ReadLinkedIds();
}

int MergeControlToAndroid::OpenDatabases(std::string_view backup_folder,
                                         std::string_view out_folder) {
  const std::string backup =
      JoinPath(JoinPath(backup_folder, kWhatsAppDatabaseFolder), android_whatsapp_filename);
  RETURN_IF_ERROR(RequireFile(backup));
  RETURN_IF_ERROR(backup_db_.OpenSource(backup));
  // One read transaction for the whole merge, where each statement would begin and end its own.
  RETURN_IF_ERROR(backup_db_.Execute({"BEGIN"}));

  const std::string transfer = JoinPath(out_folder, android_whatsapp_filename);
  if (IsLeftUnfinished(transfer)) {
    return Fail(kErrorNotFound,
                "File(%s) not found: the conversion into that folder did not finish. Convert "
                "again, then merge.",
                transfer);
  }
  RETURN_IF_ERROR(RequireFile(transfer));
  if (IsSameFile(backup, transfer)) {
    return Fail(kErrorArgument, "File(%s) is the phone's own database.", transfer);
  }
  RETURN_IF_ERROR(transfer_db_.OpenTarget(transfer, SQLite3Wrapper::kFail));
  RETURN_IF_ERROR(transfer_db_.Execute(CacheFor(transfer)));
  // A statement that sets many rows, as the twins' rewrites do 32 at a time across the store,
  // keeps the pages that it changes as they were until it ends, in case it fails halfway: in
  // memory, where past 64 KiB SQLite would write them into a temporary file. Every sort and
  // temporary table of this store stays in memory too; no statement of the merge sorts or
  // changes more than a few rows of it at once.
  return transfer_db_.Execute({"PRAGMA temp_store = MEMORY"});
}

// The owner's messages are told apart by the account: another one would make them a stranger's.
int MergeControlToAndroid::RefuseAnotherAccount(std::string_view backup_folder,
                                                std::string_view account) {
  const std::string own_number = OwnNumberIn(backup_folder);
  if (own_number.empty() || own_number == account) return kOk;
  return Fail(kErrorAccount,
              "The phone's app data {%s} holds the account %s, not %s: give the phone's own "
              "number as the account",
              backup_folder, own_number, account);
}

// What an older converter or a conversion of the other app wrote would fail a step later, as if
// it were damaged, and so would a file that holds no conversion at all. What a conversion left
// when it was stopped or killed would look whole; what no run could merge is told for what it is.
int MergeControlToAndroid::RefuseOtherConversion() {
  bool has_current = false;
  RETURN_IF_ERROR(HasTable(transfer_db_, "message", has_current));
  bool has_older = false;
  if (!has_current) RETURN_IF_ERROR(HasTable(transfer_db_, "messages", has_older));
  if (has_older) {
    return Fail(kErrorPrepare,
                "{%s} has no table \"message\": it is in the older layout that an older converter "
                "writes. Convert with ios-to-android, then merge.",
                transfer_db_.path);
  }
  if (!has_current) {
    return Fail(kErrorPrepare,
                "{%s} has no table \"message\": it holds no conversion, in neither layout. Convert "
                "with ios-to-android, then merge.",
                transfer_db_.path);
  }
  bool has_labels = is_personal_;
  if (!is_personal_) RETURN_IF_ERROR(HasTable(transfer_db_, "labeled_jid", has_labels));
  if (has_labels) return RequireFinishedConversion();
  return Fail(kErrorPrepare,
              "{%s} has no table \"labeled_jid\": it is a conversion of WhatsApp, not of WhatsApp "
              "Business. Merge without --business, or convert the Business history with it.",
              transfer_db_.path);
}

// A conversion marks its store in its last write; an earlier version marked none.
int MergeControlToAndroid::RequireFinishedConversion() {
  bool has_mark = false;
  RETURN_IF_ERROR(HasFinishedConversionMark(transfer_db_, has_mark));
  if (has_mark) return kOk;
  return Fail(kErrorOpenDatabase,
              "{%s} bears no mark of a finished conversion: the conversion into that folder did "
              "not finish, an earlier version made it, or it is no conversion. Convert again, "
              "then merge.",
              transfer_db_.path);
}

// Merging nothing would look like success, and the result would replace the phone's history.
int MergeControlToAndroid::RefuseOlderLayout() {
  int64_t older_messages = 0;
  PreparedQuery count(backup_db_, "SELECT count(*) FROM messages WHERE key_remote_jid IS NOT '-1'",
                      PreparedQuery::kOptional);
  RETURN_IF_ERROR(count.QueryInt({}, older_messages));
  if (older_messages == 0) return kOk;
  left_out_.Add("messages in the older table", older_messages);

  bool has_current = false;
  RETURN_IF_ERROR(HasTable(backup_db_, "message", has_current));
  if (has_current) RETURN_IF_ERROR(_CheckMessageTableHasValidRecords(backup_db_, has_current));
  if (has_current) return kOk;
  return Fail(kErrorPrepare,
              "The history of {%s} is in the older table \"messages\", which cannot be merged.",
              backup_db_.path);
}

int MergeControlToAndroid::ReadContactIdentifiers() {
  contact_identifier_to_chat_jid_.clear();
  std::string text;
  PreparedQuery query(transfer_db_,
                      "SELECT value FROM props WHERE key = 'contact_identifier_to_chat_jid_map'",
                      PreparedQuery::kOptionalColumns);
  RETURN_IF_ERROR(query.FirstRow({}, [&](const ResultRow& row) { text = row.at(0).AsText(); }));
  if (text.empty()) return kOk;

  Json::Value map;
  std::string error;
  if (!JsonUtil::ParseJsonString(text, map, error) || !map.isObject()) {
    LogAt(kLogWarning, "parse contact_identifier map failed: %s", error);
    return kOk;
  }
  for (auto member = map.begin(); member != map.end(); ++member) {
    if (member->isString()) contact_identifier_to_chat_jid_[member.name()] = member->asString();
  }
  return kOk;
}

int MergeControlToAndroid::ReadCounters() {
  for (const Counter& counter : kCounters) {
    RETURN_IF_ERROR(LogIfFailed(GetTableLastNum(transfer_db_, counter.sql, this->*counter.last),
                                "%s", counter.failure));
  }
  return LogIfFailed(RaiseMessageCounterOverSideRows(), "Get Last side row Failed!!!");
}

// A side row can outlive its message. A new message of that id would collide with it, or adopt it.
int MergeControlToAndroid::RaiseMessageCounterOverSideRows() {
  return transfer_db_.ForEachRow(kSideTablesQuery, [&](const ResultRow& table) {
    const std::string sql =
        "SELECT max(message_row_id) FROM " + QuoteIdentifier(table["name"].TextView());
    int64_t last = 0;
    RETURN_IF_ERROR(GetTableLastNum(transfer_db_, sql, last));
    last_message_id_ = std::max(last_message_id_, last);
    return kOk;
  });
}

int MergeControlToAndroid::ReadJidMap() {
  jid_map_ = {};
  bool has_table = false;
  RETURN_IF_ERROR(HasTable(backup_db_, "jid_map", has_table));
  if (!has_table) {
    LogAt(kLogInfo, "jid_map table not found in backup database, skipping lid mapping");
    return kOk;
  }

  PreparedQuery query(backup_db_, kJidMapQuery);
  if (!query.IsAvailable()) {
    LogAt(kLogWarning, "Failed to prepare jid_map query: %s", kJidMapQuery);
    jid_map_.state = JidMap::kUnreadable;
    return kOk;
  }
  jid_map_.state = JidMap::kRead;
  const auto add = [&](const ResultRow& row) {
    JidMap::Pair pair{row["lid_raw_string"].Text(), row["jid_raw_string"].Text()};
    if (pair.linked_id.empty() || pair.jid.empty()) return;
    LogAt(kLogInfo, "jid_map: %s -> %s", pair.linked_id, pair.jid);
    contact_identifier_to_chat_jid_[pair.linked_id] = pair.jid;
    jid_map_.pairs.push_back(std::move(pair));
  };
  return LogIfFailed(query.ForEachRow({}, add), "Query jid_map failed");
}

// A sender may be a linked id in one database and a number in the other, and be linked in either.
int MergeControlToAndroid::ReadLinkedIds() {
  jids_of_linked_ids_.clear();
  for (const JidMap::Pair& pair : jid_map_.pairs)
    jids_of_linked_ids_.try_emplace(pair.linked_id, pair.jid);
  PreparedQuery query(transfer_db_, kJidMapQuery, PreparedQuery::kOptionalColumns);
  return query.ForEachRow({}, [&](const ResultRow& row) {
    const std::string_view linked_id = row["lid_raw_string"].TextView();
    const std::string_view jid = row["jid_raw_string"].TextView();
    if (!linked_id.empty() && !jid.empty())
      jids_of_linked_ids_.try_emplace(std::string(linked_id), jid);
  });
}

}  // namespace quendal
