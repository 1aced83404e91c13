// The members of groups, and the contact ids that a group event names.

#include <algorithm>

#include "common/JavaStream.h"
#include "whatsapp/android/reader/AndroidKinds.h"
#include "whatsapp/android/reader/WhatsappAnParserAlgorithm.h"

namespace quendal {
namespace {

constexpr char kLegacyParticipantTable[] = "group_participants";
constexpr char kLegacyParticipants[] = "SELECT * FROM group_participants WHERE jid != ''";
constexpr char kParticipants[] =
    "SELECT j.raw_string AS gjid, j2.raw_string AS jid, g.rank AS admin "
    "FROM group_participant_user AS g LEFT JOIN jid AS j ON g.group_jid_row_id = j._id "
    "JOIN jid AS j2 ON g.user_jid_row_id = j2._id WHERE j2.raw_string != 'status_me'";

constexpr std::string_view kJidSeparator = ";";

// The events that come with a list of members.
constexpr MMessageType kListEvents[] = {
    kMsgBroadcastAdd, kMsgBroadcastRemove, kMsgGroupAdmin,           kMsgGroupAdd,
    kMsgGroupRemove,  kMsgGroupLeave,      kMsgNumberChangedInGroup, kMsgJoinedByLink,
    kMsgGroupAdminEx, kMsgGroupSettingA,
};
constexpr MMessageType kEventsFitWithoutList[] = {kMsgGroupAdmin, kMsgJoinedByLink,
                                                  kMsgGroupAdminEx};
constexpr MMessageType kMembershipEvents[] = {
    kMsgBroadcastAdd, kMsgBroadcastRemove, kMsgGroupCreated,         kMsgGroupAdd,
    kMsgGroupRemove,  kMsgGroupLeave,      kMsgNumberChangedInGroup,
};

bool IsAmong(MMessageType kind, std::span<const MMessageType> kinds) {
  return std::ranges::find(kinds, kind) != kinds.end();
}

// Whether the event is about the member who acted, whatever its list says.
bool ConcernsActor(const WhatsappMsg& message, int64_t action) {
  return !message.member_jid.empty() &&
         (action == kAnActionAdded || action == kAnActionLeft || message.kind == kMsgGroupSettingA);
}

void AddMember(WhatsappGroup& group, const std::string& jid, MemberRole role) {
  if (role == kRoleSuperAdmin || (role == kRoleAdmin && group.creator_jid.empty())) {
    group.creator_jid = jid;
  }
  group.members.emplace(jid, role);
}

}  // namespace

int WhatsappAnParserAlgorithm::GetGroup() {
  if (source_.CheckTableExistFromDb(kLegacyParticipantTable)) {
    RETURN_IF_ERROR(LogIfFailed(_GetAnGroupParticipants(kLegacyParticipants),
                                "Get Group User Part One failed."));
  } else {
    LogAt(kLogInfo, "{%s} tabel not exist", kLegacyParticipantTable);
  }
  return LogIfFailed(_GetAnGroupParticipants(kParticipants), "Get Group User Part Two failed.");
}

int WhatsappAnParserAlgorithm::_GetAnGroupParticipants(std::string_view sql) {
  return source_.ForEachRow(sql, [&](const ResultRow& row) {
    const std::string_view group_jid = row["gjid"].TextView();
    if (!model_.chats_.contains(group_jid)) return;
    if (!model_.groups_.contains(group_jid)) {
      WhatsappGroup group;
      group.group_id = std::ssize(model_.groups_) + 1;
      group.jid = group_jid;
      model_.InsertGroupList(std::move(group));
    }
    const std::string jid = row["jid"].Text();
    AddMember(*model_.GetGroupInfo(group_jid, /*log_missing=*/false), jid,
              static_cast<MemberRole>(row["admin"].Int()));
    EnsureUser(jid);
  });
}

// The current layout has an event's list in a side table.
void WhatsappAnParserAlgorithm::_GetAnGroupMemberJid(WhatsappMsg& message, int64_t action) const {
  if (message.kind == kMsgGroupCreated) message.event_jids = message.member_jid;
  if (!IsAmong(message.kind, kListEvents)) return;

  std::vector<std::string> listed;
  if (const auto list = side_.event_participants.find(message.row_id);
      list != side_.event_participants.end()) {
    for (const int64_t jid_row_id : list->second) listed.push_back(JidOfRow(jid_row_id));
  }

  if (message.kind == kMsgGroupAdd) {
    std::erase(listed, "");
    message.target_jids = StrUtil::Join(listed, kJidSeparator);
  } else if (message.kind == kMsgBroadcastAdd) {
    if (!listed.empty()) message.target_jids = listed.front();
  } else {
    std::string jids = StrUtil::Join(listed, kJidSeparator);
    if (message.kind == kMsgNumberChangedInGroup) {
      jids = Concat(message.member_jid, kJidSeparator, jids);
    }
    message.event_jids = ConcernsActor(message, action) ? message.member_jid : jids;
    message.target_jids = message.event_jids;
  }
}

// The older layout has it serialised in the row. False when an event that needs a list has none.
bool WhatsappAnParserAlgorithm::_GetAnGroupMemberJid(WhatsappMsg& message, int64_t action,
                                                     ByteView thumb_image) {
  if (message.kind == kMsgGroupCreated) message.event_jids = message.member_jid;
  if (!IsAmong(message.kind, kListEvents)) return true;

  if (ConcernsActor(message, action)) {
    message.event_jids = message.member_jid;
  } else if (message.kind != kMsgNumberChangedInGroup) {
    message.event_jids = Decode_Java_ArrayList_String(thumb_image);
  } else if (!thumb_image.empty()) {
    message.event_jids =
        Concat(message.member_jid, kJidSeparator, Decode_Java_Stream_String(thumb_image));
  }
  message.target_jids = message.event_jids;
  if (!message.event_jids.empty() || IsAmong(message.kind, kEventsFitWithoutList)) return true;

  Log(kLogTrace, "participant_hash not found: msg_id(%s)", message.key_id);
  return false;
}

void WhatsappAnParserAlgorithm::_UpdateAnGroupMemberActive(const WhatsappMsg& message) {
  if (!IsAmong(message.kind, kMembershipEvents) || !model_.groups_.contains(message.chat_jid)) {
    return;
  }
  for (const std::string& jid : SplitNonEmpty(message.event_jids, kJidSeparator)) {
    EnsureUser(jid, /*log_missing=*/true);
  }
}

}  // namespace quendal
