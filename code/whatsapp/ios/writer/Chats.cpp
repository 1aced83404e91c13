#include <ranges>

#include "common/TimeUtil.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/ColumnRules.h"
#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"

namespace quendal {
namespace {

// Android's `chat.group_type`.
enum GroupType : int32_t {
  kCommunity = 1,
  kGroupOfCommunity = 2,
  kAnnouncementsOfCommunity = 3,
  kGeneralChatOfCommunity = 6,
};

constexpr SessionType kSessionCommunity{4};

int _GetZFlags(int32_t group_type) {
  switch (group_type) {
    case kCommunity:
      return 0x80100;
    case kGroupOfCommunity:
    case kAnnouncementsOfCommunity:
      return 0x80110;
    case kGeneralChatOfCommunity:
      return 0x480110;
    default:
      return kChatFlags;
  }
}

void SetSessionColumns(const WhatsappChat& chat, Row& row) {
  row.Set("ZARCHIVED", chat.archived);
  row.Set("ZCONTACTABID", 0);
  row.Set("ZFLAGS", _GetZFlags(chat.group_type));
  row.Set("ZHIDDEN", 0);
  row.Set("ZIDENTITYVERIFICATIONEPOCH", 0);
  row.Set("ZIDENTITYVERIFICATIONSTATE", 0);
  row.Set("ZMESSAGECOUNTER", chat.message_counter);
  row.Set("ZREMOVED", 0);
  row.Set("ZSESSIONTYPE", chat.group_type == kCommunity ? kSessionCommunity : chat.session_type);
  row.Set("ZSPOTLIGHTSTATUS", chat.is_group ? kSpotlightGroup : kSpotlightOther);
  row.Set("ZUNREADCOUNT", chat.unread_count);
  row.Set("ZLASTMESSAGE", chat.last_message_id);
  row.Set("ZLASTMESSAGEDATE", IosSecondsFromUnix(chat.last_message_time));
  row.Set("ZCONTACTJID", chat.jid);
  row.Set("ZPARTNERNAME", PartnerName(chat.jid, chat.name));
  row.Set("ZCONTACTIDENTIFIER", chat.contact_identifier);
}

}  // namespace

int WhatsappIosConvertAlgorithm::ConvertChat() {
  const auto fill = [&](const auto& chat, Row& row) {
    if (!chat->valid) return;
    SetCountedObject(row, kEntityChatSession, chat->chat_id, data_manager_.ios_primary_keys_);
    SetSessionColumns(*chat, row);
    const auto group = data_manager_.GetGroupInfo(chat->jid, /*log_missing=*/false);
    if (chat->is_group && group) row.Set("ZGROUPINFO", group->group_id);
  };
  return data_manager_.dst_db_.InsertAll(kEntityChatSession.table,
                                         std::views::values(data_manager_.chats_), fill);
}

int WhatsappIosConvertAlgorithm::SearchChatID(std::string_view jid, int64_t& chat_key) {
  return data_manager_.dst_db_.FirstRow(
      "SELECT Z_PK FROM ZWACHATSESSION WHERE ZCONTACTJID = ?", {jid},
      [&](const ResultRow& row) { chat_key = row["Z_PK"].Int(); });
}

}  // namespace quendal
