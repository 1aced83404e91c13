#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"

#include "coredata/Store.h"
#include "whatsapp/ios/writer/StoreMetadata.h"
#include "whatsapp/model/ContactId.h"

namespace quendal {

WhatsappIosConvertAlgorithm::WhatsappIosConvertAlgorithm(MiddleData::DataManager& data_manager)
    : data_manager_(data_manager),
      members_(data_manager.dst_db_, data_manager.ios_primary_keys_),
      media_files_(data_manager.edition().domain) {
  media_files_.AddContainer();
}

int WhatsappIosConvertAlgorithm::ConvertMetadata() {
  return WriteStoreMetadata(data_manager_.dst_db_, kChatStoreUuid, ChatStoreMetadata());
}

int WhatsappIosConvertAlgorithm::ConvertPrimaryKey() {
  return WritePrimaryKeys(data_manager_.dst_db_, data_manager_.ios_primary_keys_);
}

std::string WhatsappIosConvertAlgorithm::_GetContactName(std::string_view jid) {
  return std::string(ContactNameOf(jid));
}

void WhatsappIosConvertAlgorithm::_CombineFrontByte(ByteView front, Bytes& bytes) {
  bytes.insert(bytes.begin(), front.begin(), front.end());
}

}  // namespace quendal
