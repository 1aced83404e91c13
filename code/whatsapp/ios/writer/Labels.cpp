// The label database of WhatsApp Business.

#include <vector>

#include "common/FileUtil.h"
#include "coredata/Store.h"
#include "job/StepRunner.h"
#include "whatsapp/ios/LabelRows.h"
#include "whatsapp/ios/writer/NewRows.h"
#include "whatsapp/ios/writer/StoreMetadata.h"
#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"

namespace quendal {
namespace {

// Ties one label to the proxy row of one chat.
struct LabelProxyUnit {
  int64_t label_pk;
  int64_t proxy_pk;
};

// Fills the label store step by step. The database and the key counters are the data manager's and
// are used by reference; links_ is the writer's own and carries the pairs from the proxy step to
// the link step.
class LabelStoreWriter {
 public:
  explicit LabelStoreWriter(MiddleData::DataManager& model)
      : model_(model), db_(model.label_db_), keys_(model.label_primary_keys_) {}

  int _GenerateIOSLabelsDataBase() {
    const LogScope log_scope;
    // The driver gives it its name once the whole result is written.
    const std::string file =
        UnfinishedPath(JoinPath(model_.out_folder_, ios_whatsapp_business_label_db));
    // Starts the counters afresh for this store. The row steps raise them, and
    // ConvertLabelsPrimaryKey writes out the result.
    keys_ = InitialPrimaryKeys(kLabelStoreEntities);
    RETURN_IF_ERROR(LogIfFailed(OpenStore(db_, file), "Labels Database {%s} open failed", file));
    return LogIfFailed(db_.ExecuteAll(LabelStoreSchema()), "Failed Create Dst iOS Database");
  }

  int ConvertWASMBLable() {
    return db_.InsertAll(kEntityLabel.table, model_.labels_, [&](const auto& entry, Row& row) {
      const auto& [key, label] = entry;
      // A label keeps the model's key, because chat_labels_ names labels by it. StartNextObject is
      // not used, so the counter has to be raised for each label.
      RaisePrimaryKey(keys_, kEntityLabel.name, key);
      SetLabelColumns(row, {.key = key,
                            .name = label.name,
                            .color_id = label.color_id,
                            .predefined_id = label.predefined_id,
                            .order = label.sort_id});
    });
  }

  int ConvertZWASMBLabeledEntityProxy() {
    const auto fill = [&](const auto& entry, Row& row) {
      const auto& [jid, label_keys] = entry;
      const auto chat = model_.GetChatInfo(jid, /*log_missing=*/false);
      // Without a valid chat there is neither a proxy nor a link, so no link can point to a proxy
      // that was not written.
      if (!chat || !chat->valid) return;
      const int64_t key = StartNextObject(row, keys_, kEntityLabelProxy);
      SetProxyColumns(row, key, chat->chat_id);
      row.Set("ZCONTACTJID", chat->jid);
      // A chat with labels 3 and 5 whose proxy has key 1 adds {3, 1} and {5, 1}.
      for (const int64_t label_key : label_keys) links_.push_back({label_key, key});
    };
    return db_.InsertAll(kEntityLabelProxy.table, model_.chat_labels_, fill);
  }

  int Convert1PROXIES() {
    // The join table of a many-to-many relationship in Core Data. It has no object keys of its
    // own, only the two sides of each pair.
    return db_.InsertAll("Z_1PROXIES", links_, [](const LabelProxyUnit& link, Row& row) {
      row.Set("Z_1LABELS", link.label_pk);
      row.Set("Z_2PROXIES", link.proxy_pk);
    });
  }

  int ConvertLabelMetadata() {
    // The metadata is built by the chat store's function, so an edit there changes the label store
    // too.
    return WriteStoreMetadata(db_, kChatStoreUuid, ChatStoreMetadata());
  }

  int ConvertLabelsPrimaryKey() {
    // The counters are final only once all rows are in. The checkpoint brings the write-ahead log
    // into the database file before it is closed.
    RETURN_IF_ERROR(WritePrimaryKeys(db_, keys_));
    RETURN_IF_ERROR(db_.Checkpoint());
    db_.CloseDB();
    return kOk;
  }

 private:
  const MiddleData::DataManager& model_;
  SQLite3Wrapper& db_;
  PrimaryKeys& keys_;
  std::vector<LabelProxyUnit> links_;
};

// The order matters: the first step opens the database, the proxies must precede the links that
// name them, and the last step closes the database.
constexpr Step<LabelStoreWriter> kSteps[] = {
    {&LabelStoreWriter::_GenerateIOSLabelsDataBase, "generate label database failed."},
    {&LabelStoreWriter::ConvertWASMBLable, "convert label failed."},
    {&LabelStoreWriter::ConvertZWASMBLabeledEntityProxy, "convert labeled chat failed."},
    {&LabelStoreWriter::Convert1PROXIES, "convert label link failed."},
    {&LabelStoreWriter::ConvertLabelMetadata, "convert label metadata failed."},
    {&LabelStoreWriter::ConvertLabelsPrimaryKey, "convert label primary key failed."},
};

}  // namespace

int WhatsappIosConvertAlgorithm::ConvertLabelsInfo() {
  // Without WhatsApp Business no label database is created, and that counts as success.
  if (!data_manager_.is_business_) return kOk;
  LabelStoreWriter writer(data_manager_);
  const RestoreProgressManager no_reports;
  return StepRunner(no_reports).RunAll(writer, kSteps);
}

}  // namespace quendal
