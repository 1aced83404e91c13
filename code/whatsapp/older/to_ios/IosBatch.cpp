#include "whatsapp/older/to_ios/IosBatch.h"

#include "whatsapp/older/to_ios/IosChats.h"
#include "whatsapp/older/to_ios/IosMediaItems.h"
#include "whatsapp/older/to_ios/IosMessages.h"
#include "whatsapp/older/to_ios/IosStore.h"

namespace quendal {
namespace {

int OpenStore(SQLite3Wrapper& db, const std::string& path, bool fresh) {
  if (!fresh) return OpenDatabase(path, db);
  RETURN_IF_ERROR(RemoveOldStore(path));
  RETURN_IF_ERROR(OpenDatabase(path, db));
  RETURN_IF_ERROR(InitIosDatabase(db));
  return InitIOSDatabasePrimaryKey(db);
}

int WriteBatch(SQLite3Wrapper& android_db, SQLite3Wrapper& db, bool& metadata_pending,
               bool business) {
  if (gWhatsAppData.chats.empty()) return NoMsgToSetIosDatabase(db);
  RETURN_IF_ERROR(GenerateIOSChatSessionDatabase(db));
  InitIOSMediaItemIDAndGetSize();
  RETURN_IF_ERROR(GenerateIOSMessageDatabase(android_db, db));
  RETURN_IF_ERROR(GenerateIOSMediaItemDatabase(db));
  if (business && metadata_pending) {
    RETURN_IF_ERROR(GenerateIOSMetadataDatabase(db));
    metadata_pending = false;
  }
  return GenerateIOSMessageDataItemDatabase(db);
}

}  // namespace

int GenerateIosDatabase(SQLite3Wrapper& android_db, bool first_batch, bool& metadata_pending,
                        bool business) {
  SQLite3Wrapper db;
  RETURN_IF_ERROR(LogCode(OpenStore(db, UnfinishedChatDatabasePath(business), first_batch)));
  return LogUnlessStopped(
      db.InTransaction([&] { return WriteBatch(android_db, db, metadata_pending, business); }));
}

}  // namespace quendal
