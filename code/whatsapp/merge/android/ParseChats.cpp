// The jids and chats of both databases.

#include <algorithm>

#include "whatsapp/merge/Search.h"
#include "whatsapp/merge/android/ParseMergeDataToAndroid.h"
#include "whatsapp/merge/android/PhoneQueries.h"
#include "whatsapp/merge/android/StepLog.h"
#include "whatsapp/model/ContactId.h"

namespace quendal {
namespace {

using namespace WhatsappStandardAndroid;

constexpr char kTransferChatQuery[] =
    "SELECT _id,subject,sort_timestamp,jid_row_id,last_message_row_id,hidden FROM chat";

// Jids of these types always join the transfer, and only they can bring a new chat with them.
constexpr int64_t kMergedJidTypes[] = {kJidTypeUser,  kJidTypeGroup,  kJidTypeBroadcast,
                                       kJidTypeOwner, kJidTypeDevice, kJidTypeLinkedId};

bool IsMergedType(std::optional<int64_t> type) {
  return type && std::ranges::count(kMergedJidTypes, *type) != 0;
}

// Read as it will be written, so that a jid that one run appends is the same to the next.
std::optional<int64_t> TypeOf(const ResultRow& jid) {
  const Value type = jid["type"];
  return type.IsInt() ? std::optional(type.Int()) : std::nullopt;
}

const WAMemberInfo* JidForNewChat(const AndroidData& data, std::string_view raw_string) {
  const WAMemberInfo* jid = data.FindUserInfo(raw_string);
  return jid != nullptr && IsMergedType(jid->type) ? jid : nullptr;
}

void SetJid(WAChat& chat, const WAMemberInfo& jid) {
  chat.jid_row_id = jid.new_id;
  chat.is_group = jid.type == kJidTypeGroup;
}

// The chat is hidden where each of the phone's chats for it is.
void Absorb(WAChat& chat, const WAChat& of_backup) {
  chat.old_ids.push_back(of_backup.old_ids.front());
  chat.sort_timestamp = std::max(chat.sort_timestamp, of_backup.sort_timestamp);
  chat.is_hidden_on_phone = chat.is_hidden_on_phone.value_or(true) && of_backup.is_hidden;
}

}  // namespace

int ParseMergeDataToAndroid::GetJid() {
  return Logged([&] {
    RETURN_IF_ERROR(LogIfFailed(SearchTransferJid(), "Get Transfer Jid info failed."));
    return LogIfFailed(SearchBackupJid(), "Get Bcakup Jid info failed.");
  });
}

int ParseMergeDataToAndroid::SearchTransferJid() {
  return Search(data_.transfer_db_, "Transfer jid", kJidQuery, [&](const ResultRow& row) {
    data_.InsertWAMemberInfo(
        {.new_id = row["_id"].Int(), .type = TypeOf(row), .raw_string = row["raw_string"].Text()});
  });
}

int ParseMergeDataToAndroid::SearchBackupJid() {
  return Search(data_.backup_db_, "Backup jid", kJidQuery, [&](const ResultRow& row) {
    WAMemberInfo jid{
        .old_id = row["_id"].Int(), .type = TypeOf(row), .raw_string = row["raw_string"].Text()};
    if (IsMergedType(jid.type)) {
      data_.MatchOrAppendJid(std::move(jid));
    } else {
      data_.DeferJid(std::move(jid));
    }
  });
}

int ParseMergeDataToAndroid::GetChat() {
  return Logged([&] {
    RETURN_IF_ERROR(LogIfFailed(SearchTransferChat(), "Get Transfer chat info failed."));
    return LogIfFailed(SearchBackupChat(), "Get Backup chat info failed.");
  });
}

int ParseMergeDataToAndroid::SearchTransferChat() {
  return Search(data_.transfer_db_, "Transfer Chat", kTransferChatQuery, [&](const ResultRow& row) {
    const WAMemberInfo* jid = data_.FindUserInfoFromNewId(row["jid_row_id"].Int());
    if (jid == nullptr) return;
    WAChat chat{.new_id = row["_id"].Int(),
                .last_message_row_id = row["last_message_row_id"].Int(),
                .sort_timestamp = row["sort_timestamp"].Int(),
                .is_hidden = row["hidden"].Int() != 0,
                .subject = row["subject"].Text(),
                .jid = jid->raw_string};
    SetJid(chat, *jid);
    data_.InsertWAChat(std::move(chat));
  });
}

int ParseMergeDataToAndroid::SearchBackupChat() {
  return Search(data_.backup_db_, "Backup Chat", kBackupChatQuery,
                [&](const ResultRow& row) { MatchOrAppendChat(row); });
}

// A chat goes by its own jid first, and then by the jid that this one stands for.
void ParseMergeDataToAndroid::MatchOrAppendChat(const ResultRow& row) {
  WAChat chat{.old_ids = {row["old_id"].Int()},
              .sort_timestamp = row["sort_timestamp"].Int(),
              .created_timestamp = row["created_timestamp"].Int(),
              .is_new = true,
              .is_hidden = row["hidden"].Int() != 0,
              .subject = row["subject"].Text(),
              .jid = row["raw_string"].Text()};
  const auto& identifiers = data_.contact_identifier_to_chat_jid_;
  const auto link = identifiers.find(chat.jid);
  const std::string_view mapped = link != identifiers.end() ? link->second : chat.jid;

  if (chat.is_hidden) hidden_chats_.insert(chat.old_ids.front());
  if (WAChat* same = data_.FindChat(chat.jid)) return Absorb(*same, chat);
  if (WAChat* same = data_.FindChat(mapped)) return Absorb(*same, chat);
  // A hidden chat that only the phone has stays behind, and its messages count as left out.
  if (chat.is_hidden) return;

  chat.new_id = ++data_.last_chat_id_;
  const WAMemberInfo* jid = JidForNewChat(data_, chat.jid);
  if (jid == nullptr) jid = JidForNewChat(data_, mapped);
  if (jid == nullptr) return LogAt(kLogWarning, "merge backup db chat not exist! [%s]", chat.jid);

  if (WAChat* same = data_.FindChatOfJid(jid->new_id)) {
    if (same->created_timestamp == 0) same->created_timestamp = chat.created_timestamp;
    return Absorb(*same, chat);
  }
  SetJid(chat, *jid);
  data_.InsertWAChat(std::move(chat));
}

}  // namespace quendal
