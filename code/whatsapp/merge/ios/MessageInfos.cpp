// Receipts. The merge leaves them behind, and runs neither of these steps.

#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/merge/ios/MergeDataManger.h"
#include "whatsapp/merge/ios/ParseMergeData.h"
#include "whatsapp/merge/ios/PhoneQueries.h"

namespace quendal {

using namespace WhatsappStandardIOS;

int ParseMergeData::GetWAMessageInfo() {
  PreparedQuery query(store_.backup, kMessageInfos);
  for (const WAMessage& message : data_.messages_) {
    RETURN_IF_ERROR(query.ForEachRow({message.backup_key}, [&](const ResultRow& row) {
      data_.InsertWAMessageInfo({.key = store_.NextKey(kEntityMessageInfo),
                                 .message = message.key,
                                 .receipt_info = row["ZRECEIPTINFO"].Blob()});
    }));
  }
  return kOk;
}

int MergeDataManger::MergeMessageInfo() {
  const auto fill = [](const WAMessageInfo& info, Row& row) {
    SetObjectColumns(row, kEntityMessageInfo, info.key);
    row.Set("ZMESSAGE", info.message);
    row.Set("ZRECEIPTINFO", info.receipt_info);
  };
  return data_.chat_store_.Append(kEntityMessageInfo, data_.message_infos_, fill);
}

}  // namespace quendal
