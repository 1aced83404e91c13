// A data item is the link preview of a text.

#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/ColumnRules.h"
#include "whatsapp/ios/writer/NewRows.h"
#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"

namespace quendal {
namespace {

constexpr PageStepLog kLog = {"Batch insert message data item failed.", "inserted_msg_data_item",
                              500};

}  // namespace

int WhatsappIosConvertAlgorithm::ConvertMessageDataItem(bool own_transaction) {
  const auto fill = [&](const WhatsappMsg* message, Row& row) {
    StartNextObject(row, data_manager_.ios_primary_keys_, kEntityMessageDataItem);
    row.Set("ZINDEX", kFirstDataItem);
    row.Set("ZTYPE", 0);
    row.Set("ZMESSAGE", message->row_id);
    row.Set("ZCHATJID", "p1");
    row.Set("ZCONTENT1", message->text);
    row.Set("ZMATCHEDTEXT", message->text);
    row.Set("ZSECTIONID", MonthSectionId(message->received_timestamp));
    row.Set("ZSUMMARY", message->media.author_name);
    if (const MediaFileInfo* thumbnail = _FindThumbnail(*message)) {
      row.Set("ZTHUMBNAILPATH", thumbnail->ios_device_path);
      row.Set("ZTITLE", message->media.title);
    }
  };
  SQLite3Wrapper& db = data_manager_.dst_db_;
  RETURN_IF_ERROR(RunPageStep(db, own_transaction, kLog, [&](size_t& count) {
    count = data_item_msgs_.size();
    return db.InsertAll(kEntityMessageDataItem.table, data_item_msgs_, fill);
  }));
  data_item_msgs_.clear();
  return kOk;
}

}  // namespace quendal
