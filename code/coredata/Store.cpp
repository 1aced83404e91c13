#include "coredata/Store.h"

namespace quendal {

int OpenStore(SQLite3Wrapper& db, LocatedText file, SQLite3Wrapper::IfMissing if_missing,
              std::string_view role) {
  RETURN_IF_ERROR(db.OpenTarget(file, if_missing, role));
  db.SetTextRule(TextRule::kValidUtf8);
  return kOk;
}

int CreateStore(SQLite3Wrapper& db, LocatedText file, std::span<const std::string_view> schema) {
  RETURN_IF_ERROR(OpenStore(db, file));
  return db.ExecuteAll(schema, file.where);
}

int WriteStoreMetadata(SQLite3Wrapper& db, std::string_view uuid, ByteView plist,
                       SourceLocation where) {
  constexpr int kStoreVersion = 1;
  return db.Insert({"Z_METADATA", where}, [&](Row& row) {
    row.Set("Z_VERSION", kStoreVersion);
    row.Set("Z_UUID", uuid);
    row.Set("Z_PLIST", plist);
  });
}

std::string ObjectUri(std::string_view store_uuid, std::string_view entity_name, int64_t key) {
  std::string uri = "x-coredata://";
  return uri.append(store_uuid).append("/").append(entity_name) + "/p" + std::to_string(key);
}

}  // namespace quendal
