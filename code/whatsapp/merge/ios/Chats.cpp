// Chats: matched by jid, and written last, when their counts and last messages are known.

#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/ColumnRules.h"
#include "whatsapp/merge/Search.h"
#include "whatsapp/merge/ios/MergeDataManger.h"
#include "whatsapp/merge/ios/ParseMergeData.h"
#include "whatsapp/merge/ios/PhoneQueries.h"
#include "whatsapp/merge/ios/StepLog.h"
#include "whatsapp/model/WhatsappData.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;

constexpr char kTransferChats[] =
    "SELECT Z_PK, ZARCHIVED, ZHIDDEN, ZSESSIONTYPE, ZCONTACTJID, ZMESSAGECOUNTER, ZLASTMESSAGE, "
    "ZLASTMESSAGEDATE FROM ZWACHATSESSION WHERE ZCONTACTJID IS NOT NULL";

// From either query: a column that it lacks reads as NULL.
WAChat ChatOf(const ResultRow& row, int64_t key) {
  const int64_t session_type = row["ZSESSIONTYPE"].Int();
  return {.key = key,
          .archived = row["ZARCHIVED"].Int(),
          .hidden = row["ZHIDDEN"].Int(),
          .message_counter = row["ZMESSAGECOUNTER"].Int(),
          .session_type = session_type,
          .unread_count = row["ZUNREADCOUNT"].Int(),
          .last_message = row["ZLASTMESSAGE"].Int(),
          .last_message_date = row["ZLASTMESSAGEDATE"].AsReal(),
          .is_group = session_type == kSessionGroup,
          .jid = row["ZCONTACTJID"].Text(),
          .partner_name = row["ZPARTNERNAME"].Text()};
}

void SetChat(Row& row, const WAChat& chat) {
  SetObjectColumns(row, kEntityChatSession, chat.key);
  row.Set("ZARCHIVED", chat.archived);
  row.Set("ZCONTACTABID", 0);
  row.Set("ZFLAGS", kChatFlags);
  row.Set("ZHIDDEN", chat.hidden);
  row.Set("ZIDENTITYVERIFICATIONEPOCH", 0);
  row.Set("ZIDENTITYVERIFICATIONSTATE", 0);
  row.Set("ZMESSAGECOUNTER", chat.message_counter);
  row.Set("ZREMOVED", 0);
  row.Set("ZSESSIONTYPE", chat.session_type);
  row.Set("ZSPOTLIGHTSTATUS", chat.is_group ? kSpotlightGroup : kSpotlightOther);
  row.Set("ZUNREADCOUNT", chat.unread_count);
  row.Set("ZLASTMESSAGE", chat.last_message);
  row.Set("ZLASTMESSAGEDATE", chat.last_message_date);
  row.Set("ZCONTACTJID", chat.jid);
  row.Set("ZPARTNERNAME", PartnerName(chat.jid, chat.partner_name));
  row.Set("ZGROUPINFO", NullIfZero(chat.group_info));
}

}  // namespace

int ParseMergeData::GetChat() {
  return Logged([&] {
    RETURN_IF_ERROR(LogIfFailed(SearchTransferDbOfChat(), "Get Transfer chat info failed."));
    return LogIfFailed(SearchBackupDbOfChat(), "Get Backup chat info failed.");
  });
}

int ParseMergeData::SearchTransferDbOfChat() {
  return Search(store_.transfer, "Transfer Chat", kTransferChats,
                [&](const ResultRow& row) { data_.InsertWAChat(ChatOf(row, row["Z_PK"].Int())); });
}

int ParseMergeData::SearchBackupDbOfChat() {
  return Search(store_.backup, "Backup Chat", kBackupChats, [&](const ResultRow& row) {
    const int64_t backup_key = row["Z_PK"].Int();
    if (WAChat* known = data_.FindChatInfo(row["ZCONTACTJID"].TextView())) {
      const bool is_first = known->backup_keys.empty();
      known->backup_keys.push_back(backup_key);
      return is_first ? KeepPhoneState(*known, ChatOf(row, known->key)) : kOk;
    }
    WAChat chat = ChatOf(row, store_.NextKey(kEntityChatSession));
    chat.backup_keys = {backup_key};
    chat.is_new = true;
    data_.InsertWAChat(std::move(chat));
    return kOk;
  });
}

// Of a chat that both hold, the phone's first row tells whether the user archived or hid it.
int ParseMergeData::KeepPhoneState(WAChat& held, const WAChat& phone) {
  if (held.archived == phone.archived && held.hidden == phone.hidden) return kOk;
  held.archived = phone.archived;
  held.hidden = phone.hidden;
  return store_.transfer.Execute(
      "UPDATE ZWACHATSESSION SET ZARCHIVED = ?, ZHIDDEN = ? WHERE Z_PK = ?",
      {held.archived, held.hidden, held.key}, kErrorQuery);
}

int ParseMergeData::UpdateChatValue(const WAChat& chat) {
  return store_.transfer.Execute(
      "UPDATE ZWACHATSESSION SET ZLASTMESSAGEDATE = ?,ZLASTMESSAGE = ?,ZMESSAGECOUNTER = ? "
      "WHERE Z_PK = ?",
      {chat.last_message_date, chat.last_message, chat.message_counter, chat.key}, kErrorQuery);
}

int MergeDataManger::MergeChat() {
  return data_.chat_store_.Append(kEntityChatSession, data_.chats_,
                                  [](const auto& entry, Row& row) {
                                    const auto& [jid, chat] = entry;
                                    if (chat.is_new) SetChat(row, chat);
                                  });
}

}  // namespace quendal
