// The data items of a message, such as a link's preview. Those of a message that the merge copies
// are not carried; a twin takes the phone's where the held message has none, since the round trip
// drops them.

#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/merge/ios/ParseMergeData.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;

int64_t ItsMessage(const ResultRow& row) { return row["ZMESSAGE"].Int(); }

}  // namespace

int ParseMergeData::CompleteTwinDataItems(const Place& place) {
  RETURN_IF_ERROR(phone_data_items_.BuildOnce(all_phone_data_items_, ItsMessage));
  const auto phone = phone_data_items_.Find(place.backup_key);
  if (phone.empty()) return kOk;
  RETURN_IF_ERROR(held_data_items_.BuildOnce(all_held_data_items_, ItsMessage));
  if (!held_data_items_.Find(place.twin).empty()) return kOk;
  for (const RowIndex::Entry& item : phone) {
    RETURN_IF_ERROR(phone_data_item_.FirstRow({item.row_id}, [&](const ResultRow& source) {
      return data_item_writer_.Insert([&](Row& row) {
        row.SetAll(source);
        SetObjectColumns(row, kEntityMessageDataItem, store_.NextKey(kEntityMessageDataItem));
        row.Set("ZMESSAGE", place.twin);
      });
    }));
  }
  return kOk;
}

}  // namespace quendal
