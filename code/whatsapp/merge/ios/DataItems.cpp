// The data items of a message, such as a link's preview. A message that the merge copies takes the
// phone's; a twin takes them where the phone's message has any, in place of those that a conversion
// wrote, since a round trip drops or rewrites them.

#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/merge/ios/ParseMergeData.h"
#include "whatsapp/merge/ios/Twins.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;

int64_t ItsMessage(const ResultRow& row) { return row["ZMESSAGE"].Int(); }

bool IsNumber(const Value& value) { return value.IsInt() || value.IsReal(); }

// Whether the transfer holds `phone` as `held`, as a copy stores it: an empty text as NULL, a
// broken one repaired, a number in the class of its column.
bool IsStoredAs(const Value& phone, const Value& held) {
  if ((phone.IsText() || phone.IsBlob()) && phone.content().empty()) return held.IsNull();
  if (phone.IsText()) return held.IsText() && IsSameText(held.TextView(), phone.TextView());
  if (phone.IsInt() && held.IsInt()) return phone.Int() == held.Int();
  if (IsNumber(phone)) return IsNumber(held) && phone.AsReal() == held.AsReal();
  return phone.type() == held.type() && phone.content() == held.content();
}

}  // namespace

int ParseMergeData::CopyDataItems(const Place& place, int64_t copy) {
  RETURN_IF_ERROR(phone_data_items_.BuildOnce(all_phone_data_items_, ItsMessage));
  return InsertDataItems(phone_data_items_.Find(place.backup_key), copy);
}

// Where the held message holds the phone's items already, as after an earlier run, nothing changes.
int ParseMergeData::CompleteTwinDataItems(const Place& place) {
  RETURN_IF_ERROR(phone_data_items_.BuildOnce(all_phone_data_items_, ItsMessage));
  const auto phone = phone_data_items_.Find(place.backup_key);
  if (phone.empty()) return kOk;
  RETURN_IF_ERROR(held_data_items_.BuildOnce(all_held_data_items_, ItsMessage));
  const auto held = held_data_items_.Find(place.twin);
  bool is_same = held.size() == phone.size();
  for (size_t i = 0; is_same && i < phone.size(); ++i) {
    RETURN_IF_ERROR(IsSameDataItem(phone[i].row_id, held[i].row_id, is_same));
  }
  if (is_same) return kOk;

  for (const RowIndex::Entry& item : held) {
    RETURN_IF_ERROR(drop_data_item_.Execute({item.row_id}, kErrorQuery));
  }
  return InsertDataItems(phone, place.twin);
}

int ParseMergeData::InsertDataItems(std::span<const RowIndex::Entry> phone, int64_t message) {
  for (const RowIndex::Entry& item : phone) {
    RETURN_IF_ERROR(phone_data_item_.FirstRow({item.row_id}, [&](const ResultRow& source) {
      return data_item_writer_.Insert([&](Row& row) {
        row.SetAll(source);
        SetObjectColumns(row, kEntityMessageDataItem, store_.NextKey(kEntityMessageDataItem));
        row.Set("ZMESSAGE", message);
      });
    }));
  }
  return kOk;
}

int ParseMergeData::IsSameDataItem(int64_t phone, int64_t held, bool& is_same) {
  is_same = false;
  return phone_data_item_.FirstRow({phone}, [&](const ResultRow& phone_row) {
    return held_data_item_.FirstRow({held}, [&](const ResultRow& held_row) {
      is_same = true;
      for (int i = 0; is_same && i < std::ssize(phone_row.names()); ++i) {
        is_same = IsStoredAs(phone_row.at(i), held_row.at(i));
      }
    });
  });
}

}  // namespace quendal
