// The members of groups and broadcast lists, and how they changed.

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "whatsapp/older/to_android/Chats.h"

namespace quendal::older_to_android {

// By session key, then by the member's own key: the contact ids of present and former members.
using IosGroupMemberMap = std::map<int64_t, std::map<int64_t, std::string>>;

// One change, or several of one type within a second of the first.
struct GroupMemberChangeInfo {
  std::string phash_before_change;       // Of the last.
  std::vector<std::string> member_jids;  // One text for each change, as iOS stores it.
  int64_t change_type = 0;
  double change_date = 0;  // Of the first, in iOS seconds.
};

// By the group's contact id, in order of time.
using GroupMemberChangeMap = StringMap<std::vector<GroupMemberChangeInfo>>;

// A row of `group_participants`.
struct GroupParticipant {
  std::string gjid;
  std::string jid;
  int64_t admin = 0;
};

// False also when the table cannot be read, which is logged.
bool CheckIsGroupMemberExist(SQLite3Wrapper& android, const GroupParticipant& participant);

// `table` writes to `group_participants`.
[[nodiscard]] int InsertGroupParticipants(TableWriter& table, const GroupParticipant& participant);

// Writes the present members of each chat, each once.
[[nodiscard]] int ConvertGroupTable(SQLite3Wrapper& ios, SQLite3Wrapper& android,
                                    const IosChatMapVec& chats);

[[nodiscard]] int GetiOSGroupMember(SQLite3Wrapper& ios, IosGroupMemberMap& members);

// Empty for an unknown member.
std::string_view GetGroupMemberJid(int64_t session_key, int64_t member_key,
                                   const IosGroupMemberMap& members);

[[nodiscard]] int GetiOSGroupMemeberChangeInfo(SQLite3Wrapper& ios, GroupMemberChangeMap& changes);

// Adds the next change of a group to its records.
void BuildGroupChangeArray(GroupMemberChangeInfo change,
                           std::vector<GroupMemberChangeInfo>& records);

// Writes `group_participants_history`. A row needs the hash after its change, which iOS keeps only
// with the next one, so the last change of the same members in a group has no row.
[[nodiscard]] int ConvertGroupPaticipantsHistory(SQLite3Wrapper& ios, SQLite3Wrapper& android);

}  // namespace quendal::older_to_android
