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

namespace {

// Where the earlier run's chat database waits while the new label database takes its place.
std::string EarlierPath(const std::string& chats) { return chats + ".earlier"; }

int FinishLabels(const std::string& labels) {
  if (IsRegularFile(UnfinishedPath(labels))) return FinishDatabase(labels);
  return RemoveOldStore(labels);
}

// Tells what a run that could not finish left of the earlier result, which the host repeats.
int KeptEarlierResult(int code) {
  Log(kLogError, "The earlier result in {%s} is as it was: the new one could not take its place",
      gWhatsAppData.output_folder);
  return code;
}
int LostEarlierResult(int code, const std::string& left_as = "") {
  Log(kLogError, "The earlier result in {%s} is gone: the new one could not take its place%s",
      gWhatsAppData.output_folder,
      left_as.empty() ? "" : Concat(", and its chat database is {", left_as, "}"));
  return code;
}

}  // namespace

int FinishStores(bool business) {
  const std::string chats = IosChatDatabasePath(business);
  const bool has_earlier = IsRegularFile(chats);
  if (!business) {
    const int code = FinishDatabase(chats);
    return code != kOk && has_earlier ? KeptEarlierResult(code) : code;
  }

  // The chat database marks a result, so while the label database changes there is none: the
  // stores of two runs are never taken for one, and the earlier result can still come back.
  const std::string earlier = EarlierPath(chats);
  RETURN_IF_ERROR(RemoveOldStore(earlier));
  if (has_earlier && std::rename(chats.c_str(), earlier.c_str()) != 0) {
    Log(kLogError, "Can not move file:(%s) to (%s): %s", chats, earlier, std::strerror(errno));
    return KeptEarlierResult(kOldStoreRemains);
  }
  const std::string labels = JoinPath(gWhatsAppData.output_folder, kBusinessIOSFileNameLabels);
  if (const int code = FinishLabels(labels); code != kOk) {
    if (!has_earlier) return code;
    if (std::rename(earlier.c_str(), chats.c_str()) == 0) return KeptEarlierResult(code);
    return LostEarlierResult(code, earlier);
  }
  if (const int code = FinishDatabase(chats); code != kOk) {
    return has_earlier ? LostEarlierResult(code) : code;
  }
  if (has_earlier && !RemoveDatabase(earlier)) {
    LogWarning("The earlier chat database {%s} cannot be removed", earlier);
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
