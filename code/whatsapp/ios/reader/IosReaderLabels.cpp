// The iOS reader: the labels of WhatsApp Business. A label is linked to a proxy, and a proxy names
// a chat of the other database by its Core Data URI.

#include "backup/BackupDatabase.h"
#include "common/RestoreCommon.h"
#include "whatsapp/ios/BackupStores.h"
#include "whatsapp/ios/LabelStoreSchema.h"
#include "whatsapp/ios/reader/WhatsappIosParserAlgorithm.h"

namespace quendal {
namespace {

constexpr std::string_view kLabelQuery =
    "SELECT Z_PK, ZCOLORID, ZLABELID, ZPREDEFINEDID, ZNAME FROM ZWASMBLABEL";

}  // namespace

int WhatsappIosParserAlgorithm::GetIosBusinessLable() {
  if (!data_manager_.is_business_) return kOk;

  const std::string path =
      GetBackupFilePath(data_manager_.in_folder_, ios_whatsapp_business_label_db);
  if (path.empty()) {
    LogNoLabelStore(data_manager_.in_folder_);
    return kOk;
  }
  SQLite3Wrapper db;
  const DeviceFile store{data_manager_.edition().domain, kIosLabelStorePath};
  RETURN_IF_ERROR(OpenBackupDatabase(db, path, data_manager_.in_folder_, store, "lable"));

  JidsByKey chats_by_proxy;
  RETURN_IF_ERROR(ReadLabels(db));
  RETURN_IF_ERROR(ReadLabelProxies(db, chats_by_proxy));
  return ReadLabelLinks(db, chats_by_proxy);
}

int WhatsappIosParserAlgorithm::ReadLabels(SQLite3Wrapper& db) {
  return db.ForEachRow(kLabelQuery, [&](const ResultRow& row) {
    data_manager_.labels_[row["Z_PK"].Int()] = {
        .label_id = static_cast<int32_t>(row["ZLABELID"].Int()),
        .predefined_id = static_cast<int32_t>(row["ZPREDEFINEDID"].Int()),
        .color_id = static_cast<int32_t>(row["ZCOLORID"].Int()),
        .name = row["ZNAME"].Text(),
    };
  });
}

int WhatsappIosParserAlgorithm::ReadLabelProxies(SQLite3Wrapper& db,
                                                 JidsByKey& chats_by_proxy) const {
  return db.ForEachRow(kLabelProxyQuery, [&](const ResultRow& row) {
    const std::optional<int64_t> session = KeyInUri(row["ZENTITYKEY"].TextView());
    const auto chat = session ? chat_jids_.find(*session) : chat_jids_.end();
    if (chat != chat_jids_.end()) chats_by_proxy[row["Z_PK"].Int()] = chat->second;
  });
}

int WhatsappIosParserAlgorithm::ReadLabelLinks(SQLite3Wrapper& db,
                                               const JidsByKey& chats_by_proxy) {
  std::optional<std::string> table;
  RETURN_IF_ERROR(db.FirstRow(kLabelJoinTableQuery, {},
                              [&](const ResultRow& row) { table = row.at(0).AsText(); }));
  if (!table) {
    Log(kLogWarning, "PROXIES table cant't find the table");
    return kOk;
  }

  const std::string links = "select Z_1LABELS, Z_2PROXIES from " + QuoteIdentifier(*table);
  return db.ForEachRow(links, [&](const ResultRow& row) {
    const int64_t label = row.at(0).Int();
    const auto chat = chats_by_proxy.find(row.at(1).Int());
    if (chat == chats_by_proxy.end() || !data_manager_.labels_.contains(label)) return;
    data_manager_.chat_labels_[chat->second].insert(label);
  });
}

}  // namespace quendal
