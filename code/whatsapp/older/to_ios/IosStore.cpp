#include "whatsapp/older/to_ios/IosStore.h"

#include <ranges>

#include "common/FileUtil.h"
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

int FinishStores(bool business) {
  RETURN_IF_ERROR(RemoveOldStore(IosChatDatabasePath(business)));
  if (business) {
    const std::string labels = JoinPath(gWhatsAppData.output_folder, kBusinessIOSFileNameLabels);
    RETURN_IF_ERROR(RemoveOldStore(labels));
    if (IsRegularFile(UnfinishedPath(labels))) RETURN_IF_ERROR(FinishDatabase(labels));
  }
  return FinishDatabase(IosChatDatabasePath(business));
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
