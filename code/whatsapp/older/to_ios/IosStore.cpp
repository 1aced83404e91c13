#include "whatsapp/older/to_ios/IosStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ranges>

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "plist/PlistUtil.h"
#include "sqlite/DatabaseFile.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/model/Edition.h"
#include "whatsapp/older/model/OlderNames.h"

namespace quendal {

std::string IosChatDatabasePath(bool business) {
  return JoinPath(gWhatsAppData.output_folder, EditionOf(business).chat_db);
}

int RemoveOldStore(const std::string& path) {
  if (RemoveDatabase(path)) return kOk;
  Log(kLogError, "Can not remove file:(%s)", path);
  return kOldStoreRemains;
}

std::string UnfinishedChatDatabasePath(bool business) {
  return UnfinishedPath(IosChatDatabasePath(business));
}

int CheckStoreJournals(bool business) {
  const std::string chats = IosChatDatabasePath(business);
  const std::string labels = JoinPath(gWhatsAppData.output_folder, kBusinessIOSFileNameLabels);
  for (const std::string& store : {chats, business ? labels : chats}) {
    RETURN_IF_ERROR(CheckJournals(store));
    RETURN_IF_ERROR(CheckJournals(UnfinishedPath(store)));
  }
  return kOk;
}

namespace {

// The stores of a Business result, and where those of the earlier result wait while the new ones
// take their names.
struct Stores {
  std::string chats;
  std::string labels;
  std::string earlier_chats = chats + ".earlier";
  std::string earlier_labels = labels + ".earlier";
};

bool Move(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  Log(kLogError, "Can not move file:(%s) to (%s): %s", from, to, std::strerror(errno));
  return false;
}

// Gives the earlier result its names again, the chat database last. The earlier label database
// replaces this run's; an empty file in its place marks that the earlier result had none, and then
// this run's goes with the mark. Anything but a file at the label database's name is no store of
// either, and stays.
bool PutBack(const Stores& stores) {
  if (HoldsData(stores.earlier_labels)) {
    if (!Move(stores.earlier_labels, stores.labels)) return false;
  } else if (IsRegularFile(stores.earlier_labels)) {
    const bool labels_gone = !IsRegularFile(stores.labels) || RemoveOldStore(stores.labels) == kOk;
    if (!labels_gone || RemoveOldStore(stores.earlier_labels) != kOk) return false;
  }
  return Move(stores.earlier_chats, stores.chats);
}

// Sets the earlier label database aside, or without one leaves the empty mark in its place, before
// this run's labels take their name: a run killed after that is told apart from the earlier
// result by PutBack.
bool SetLabelsAside(const Stores& stores, bool has_earlier_labels) {
  if (has_earlier_labels) return Move(stores.labels, stores.earlier_labels);
  if (Touch(stores.earlier_labels)) return true;
  Log(kLogError, "Can not create file:(%s): %s", stores.earlier_labels, std::strerror(errno));
  return false;
}

int FinishLabels(const std::string& labels) {
  if (IsRegularFile(UnfinishedPath(labels))) return FinishDatabase(labels);
  return RemoveOldStore(labels);
}

// Tells what a run that could not finish left of the earlier result, which the host repeats. The
// thumbnails have their names from the start, so only the databases can stay as they were.
int KeptEarlierResult(int code) {
  Log(kLogError,
      "The earlier result's databases in {%s} are as they were: the new databases could not take "
      "their place",
      gWhatsAppData.output_folder);
  return code;
}
int SetAsideEarlierResult(int code) {
  Log(kLogError,
      "The earlier result in {%s} is set aside under its names with \".earlier\" appended: the new "
      "one could not take its place, nor the earlier one its names again",
      gWhatsAppData.output_folder);
  return code;
}
int PutBackEarlierResult(int code, const Stores& stores) {
  return PutBack(stores) ? KeptEarlierResult(code) : SetAsideEarlierResult(code);
}

}  // namespace

int FinishStores(bool business) {
  const std::string chats = IosChatDatabasePath(business);
  if (!business) {
    const bool has_earlier = IsRegularFile(chats);
    const int code = FinishDatabase(chats);
    return code != kOk && has_earlier ? KeptEarlierResult(code) : code;
  }

  // The chat database marks a result, so while the label database changes there is none: the
  // stores of two runs are never taken for one, and the earlier result can still come back. A run
  // killed meanwhile left it aside, and it comes back first. An empty label file is no store.
  const Stores stores{chats, JoinPath(gWhatsAppData.output_folder, kBusinessIOSFileNameLabels)};
  if (!IsRegularFile(chats) && IsRegularFile(stores.earlier_chats) && !PutBack(stores)) {
    return SetAsideEarlierResult(kOldStoreRemains);
  }
  const bool has_earlier = IsRegularFile(chats);
  const bool has_earlier_labels =
      has_earlier && IsRegularFile(stores.labels) && HoldsData(stores.labels);
  RETURN_IF_ERROR(RemoveOldStore(stores.earlier_chats));
  RETURN_IF_ERROR(RemoveOldStore(stores.earlier_labels));
  if (has_earlier) {
    if (!Move(chats, stores.earlier_chats)) return KeptEarlierResult(kOldStoreRemains);
    if (!SetLabelsAside(stores, has_earlier_labels)) {
      return PutBackEarlierResult(kOldStoreRemains, stores);
    }
  }
  int code = FinishLabels(stores.labels);
  if (code == kOk) code = FinishDatabase(chats);
  if (code != kOk) return has_earlier ? PutBackEarlierResult(code, stores) : code;
  if (has_earlier &&
      !(RemoveDatabase(stores.earlier_chats) && RemoveDatabase(stores.earlier_labels))) {
    LogWarning("The earlier result's databases {%s} and {%s} cannot be removed",
               stores.earlier_chats, stores.earlier_labels);
  }
  return kOk;
}

int CreateTables(SQLite3Wrapper& db, std::span<const std::string_view> schema,
                 ByText<std::string>& table_sql) {
  constexpr std::string_view kCreateTable = "CREATE TABLE ";

  table_sql.clear();
  for (const std::string_view sql : schema) {
    if (!sql.starts_with(kCreateTable)) continue;
    const std::string_view rest = sql.substr(kCreateTable.size());
    table_sql.emplace(rest.substr(0, rest.find(' ')), sql);
  }
  for (const std::string& sql : std::views::values(table_sql)) RETURN_IF_ERROR(db.Execute(sql, {}));
  return kOk;
}

int InitIosDatabase(SQLite3Wrapper& db) {
  return LogCode(CreateTables(db, ChatStoreSchema(), gWhatsAppData.ios_table_sql));
}

int InitIOSDatabasePrimaryKey(SQLite3Wrapper& db) {
  return WritePrimaryKeys(db, InitialPrimaryKeys(kChatStoreEntities));
}

int GenerateIOSMetadataDatabase(SQLite3Wrapper& db) {
  Bytes archive;
  PlistUtil::NsSerialization({}, archive);
  return LogCode(WriteStoreMetadata(db, kLabeledChatStoreUuid, archive));
}

int UpdateIOSDatabasePrimaryKey(SQLite3Wrapper& db, std::string_view entity_name, int64_t maximum) {
  constexpr char kSql[] = "UPDATE Z_PRIMARYKEY SET Z_MAX = ? WHERE Z_NAME = ?";

  LogAt(kLogTrace, "Enter...");
  PreparedQuery update(db, kSql);
  const int code = update.Execute({maximum, entity_name}, kErrorUpdate);
  if (code != kOk) {
    Log(kLogWarning, "%s : %d, %s fail! error message: %s\nsql:{%s}", GetFileName(__FILE__),
        __LINE__, code == kErrorPrepare ? "sqlite statement prepare" : "update sql",
        db.ErrorMessage(), kSql);
  }
  LogAt(kLogTrace, "End return %d ...", code);
  return code;
}

int CountLargestKey(SQLite3Wrapper& db, const Entity& entity) {
  int64_t largest = 0;
  RETURN_IF_ERROR(db.QueryInt(Concat("SELECT MAX(Z_PK) FROM ", entity.table), {}, largest));
  return UpdateIOSDatabasePrimaryKey(db, entity.name, largest);
}

}  // namespace quendal
