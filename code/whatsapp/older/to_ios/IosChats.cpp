#include "whatsapp/older/to_ios/IosChats.h"

#include <algorithm>
#include <ranges>

#include "common/TimeUtil.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/ColumnRules.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/model/WhatsappData.h"
#include "whatsapp/older/to_ios/IosStore.h"
#include "whatsapp/older/to_ios/ModelUpkeep.h"

namespace quendal {
namespace {

constexpr char kPlaceholderJid[] = "0@status";
constexpr int kPlaceholderVersion = 2;
constexpr int kPlaceholderFlags = 0x100;
constexpr int kSessionStatus = 3;

// A chat without a subject whose name holds one of these is the app's own.
constexpr std::string_view kInternalNames[] = {"Server@s.whatsapp.net", kStatusJid, "temp"};

bool IsFitForSession(const MChatInfo& chat) {
  const std::string name = GetChatSubject(chat);
  const auto in_name = [&](std::string_view part) { return Contains(name, part); };
  if (name.empty() || (chat.subject.empty() && std::ranges::any_of(kInternalNames, in_name))) {
    return false;
  }
  // The JID names the folder of the chat's media.
  return std::ranges::all_of(chat.jid, [](char c) { return c >= ' ' && c <= '~' && c != '/'; });
}

Value LastMessageDate(const MChatInfo& chat) {
  if (chat.sort_time != 0) return IosSecondsFromUnix(chat.sort_time);
  return chat.messages.empty() ? Value() : IosSecondsFromUnix(chat.messages.back().timestamp);
}

// The message counter and the last message are set when all messages are in.
void SetEmptySession(Row& row) {
  constexpr Column kZeros[] = {"ZARCHIVED",
                               "ZCONTACTABID",
                               "ZHIDDEN",
                               "ZIDENTITYVERIFICATIONEPOCH",
                               "ZIDENTITYVERIFICATIONSTATE",
                               "ZMESSAGECOUNTER",
                               "ZREMOVED",
                               "ZUNREADCOUNT"};
  for (const Column column : kZeros) row.Set(column, 0);
  row.Set("ZSPOTLIGHTSTATUS", kSpotlightOther);
}

void FillSession(const MChatInfo& chat, int64_t key, Row& row) {
  SetObjectColumns(row, kEntityChatSession, key);
  SetEmptySession(row);
  row.Set("ZCONTACTJID", chat.jid);
  row.Set("ZARCHIVED", chat.archived);
  row.Set("ZFLAGS", kChatFlags);
  row.Set("ZPARTNERNAME", IsBroadcastJid(chat.jid) ? "" : GetChatSubject(chat));
  row.Set("ZSESSIONTYPE", GetIOSSessionType(chat));
  row.Set("ZUNREADCOUNT", chat.unread_count);
  row.Set("ZLASTMESSAGEDATE", LastMessageDate(chat));
  if (!IsGroupJid(chat.jid)) return;
  const int64_t group_key = JidToGroupId(chat.jid);
  row.Set("ZGROUPINFO", NullIf(group_key > std::ssize(gWhatsAppData.group_list), group_key));
  row.Set("ZSPOTLIGHTSTATUS", kSpotlightGroup);
}

int LastSessionKey(SQLite3Wrapper& db, int64_t& key) {
  return db.QueryInt("SELECT MAX(Z_PK) FROM ZWACHATSESSION", {}, key);
}

struct Membership {
  const MGroupInfo& group;
  const MContact& member;
};

std::vector<Membership> AllMemberships() {
  std::vector<Membership> memberships;
  for (const auto& [jid, group] : gWhatsAppData.groups) {
    if (jid == kStatusJid) continue;
    for (const MContact& member : std::views::values(group.members)) {
      memberships.push_back({group, member});
    }
  }
  return memberships;
}

void FillMember(const Membership& membership, Row& row) {
  const auto& [group, member] = membership;
  const int64_t session_key = SessionKeyOf(group.jid);
  if (session_key == 0) return;
  // The participant tables tell the present. Events decide only for those whom they do not list.
  const auto listed = group.listed_as_admin.find(member.jid);
  const bool is_listed = listed != group.listed_as_admin.end();

  SetObjectColumns(row, kEntityGroupMember, gWhatsAppData.NumberGroupMember(group.jid, member.jid));
  row.Set("ZCONTACTABID", 0);
  row.Set("ZISACTIVE", is_listed || member.active);
  row.Set("ZISADMIN", is_listed && listed->second && !member.jid.empty());
  row.Set("ZCHATSESSION", session_key);
  row.Set("ZCONTACTNAME", ContactNameOf(member.jid));
  row.Set("ZMEMBERJID", member.jid);
}

}  // namespace

int GetIOSSessionType(const MChatInfo& chat) {
  if (IsBroadcastJid(chat.jid)) return kSessionBroadcast;
  return IsGroupJid(chat.jid) ? kSessionGroup : kSessionOneToOne;
}

int GenerateIOSChatSessionDatabase(SQLite3Wrapper& db) {
  int64_t last_key = 0;
  RETURN_IF_ERROR(LogCode(LastSessionKey(db, last_key)));
  const auto fill = [&](MChatInfo& chat, Row& row) {
    const auto [session, is_new] = gWhatsAppData.session_keys.try_emplace(chat.jid, 0);
    if (is_new && IsFitForSession(chat)) {
      session->second = ++last_key;
      FillSession(chat, session->second, row);
    }
    chat.chat_row_id = session->second;
    if (chat.chat_row_id != 0) return;
    Log(kLogWarning, "Chat(%s) gets no session: %d messages left out", chat.jid,
        chat.messages.size());
    gWhatsAppData.left_out.Add("messages of rejected chats", std::ssize(chat.messages));
  };
  RETURN_IF_ERROR(AppendObjects(db, kEntityChatSession, gWhatsAppData.chats, fill));
  std::erase_if(gWhatsAppData.chats, [](const MChatInfo& chat) { return chat.chat_row_id == 0; });
  return kOk;
}

int NoMsgToSetIosDatabase(SQLite3Wrapper& db) {
  int64_t last_key = 0;
  RETURN_IF_ERROR(LogCode(LastSessionKey(db, last_key)));
  if (last_key != 0) return kOk;
  const auto fill = [](const char* jid, Row& row) {
    SetUnkeyedObject(row, kEntityChatSession, kPlaceholderVersion);
    SetEmptySession(row);
    row.Set("ZCONTACTJID", jid);
    row.Set("ZFLAGS", kPlaceholderFlags);
    row.Set("ZIDENTITYVERIFICATIONEPOCH", 1);
    row.Set("ZPARTNERNAME", "WhatsApp");
    row.Set("ZSESSIONTYPE", kSessionStatus);
  };
  return AppendObjects(db, kEntityChatSession, std::views::single(kPlaceholderJid), fill);
}

void GetGroupMemberIdMap() {
  for (const auto& [group, member] : AllMemberships()) {
    gWhatsAppData.NumberGroupMember(group.jid, member.jid);
  }
}

int64_t GetGroupMemberSize() { return std::ssize(AllMemberships()); }

int GenerateIOSGroupInfoDatabase(SQLite3Wrapper& db) {
  const LogScope scope;
  const auto fill = [](const MGroupInfo& group, Row& row) {
    const int64_t session_key = SessionKeyOf(group.jid);
    if (session_key == 0) return;
    SetObjectColumns(row, kEntityGroupInfo, JidToGroupId(group.jid));
    row.Set("ZCHATSESSION", session_key);
    row.Set("ZCREATORJID", group.admin_jid);
    row.Set("ZSUBJECTOWNERJID", group.admin_jid);
  };
  return AppendObjects(db, kEntityGroupInfo, gWhatsAppData.group_list, fill);
}

int GenerateIOSGroupMemberDatabase(SQLite3Wrapper& db) {
  const LogScope scope;
  return AppendObjects(db, kEntityGroupMember, AllMemberships(), FillMember);
}

}  // namespace quendal
