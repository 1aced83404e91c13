#include "whatsapp/older/to_android/Groups.h"

#include <optional>

#include "common/TimeUtil.h"
#include "whatsapp/older/OlderFrame.h"
#include "whatsapp/older/to_android/Steps.h"

namespace quendal::older_to_android {
namespace {

constexpr std::string_view kActiveMemberQuery =
    "SELECT ZCHATSESSION, ZMEMBERJID, ZISADMIN FROM ZWAGROUPMEMBER WHERE ZISACTIVE = 1 "
    "ORDER BY ZCHATSESSION, Z_PK";

constexpr std::string_view query_ios_group_member_sql =
    "select ZCHATSESSION, Z_PK, ZMEMBERJID from ZWAGROUPMEMBER";

constexpr std::string_view kChangeQuery =
    "SELECT ZGROUPJID, ZMEMBERJIDS, ZCHANGEDATE, ZCHANGETYPE, ZPHASHBEFORECHANGE "
    "FROM ZWAGROUPMEMBERSCHANGE ORDER BY ";

constexpr double kMergedSeconds = 1.0;
constexpr std::string_view kHashVersion = "1:";

struct HistoryEntry {
  std::string group;
  std::string members;
  int64_t timestamp;
  int64_t action;
  std::string hash_before;
};

HistoryEntry HistoryEntryOf(const ResultRow& change) {
  return {.group = change["ZGROUPJID"].AsText(),
          .members = change["ZMEMBERJIDS"].AsText(),
          .timestamp = ConvertTimestampIos2Android(change["ZCHANGEDATE"].AsReal()),
          .action = change["ZCHANGETYPE"].AsInt(),
          .hash_before = Concat(kHashVersion, change["ZPHASHBEFORECHANGE"].AsText())};
}

}  // namespace

bool CheckIsGroupMemberExist(SQLite3Wrapper& android, const GroupParticipant& participant) {
  int64_t rows = 0;
  const int code =
      android.QueryInt("select count(*) from group_participants where gjid=? and jid=?",
                       {participant.gjid, participant.jid}, rows);
  return code == kOk && rows != 0;
}

int InsertGroupParticipants(TableWriter& table, const GroupParticipant& participant) {
  return table.Insert([&](Row& row) {
    row.Set("gjid", participant.gjid);
    row.Set("jid", participant.jid);
    row.Set("admin", participant.admin);
    row.Set("pending", 0);
    row.Set("sent_sender_key", 0);
  });
}

int ConvertGroupTable(SQLite3Wrapper& ios, SQLite3Wrapper& android, const IosChatMapVec& chats) {
  TableWriter participants(android, "group_participants",
                           {.on_conflict = OnConflict::kIgnore, .empty_text_as_null = false});
  const auto convert = [&](const ResultRow& member) {
    RETURN_IF_ERROR(CheckStopQuietly());
    const IosChat* chat = FindChat(chats, member["ZCHATSESSION"].AsInt());
    if (chat == nullptr) return kOk;

    const GroupParticipant participant = {chat->jid, member["ZMEMBERJID"].AsText(),
                                          member["ZISADMIN"].AsInt()};
    RETURN_IF_ERROR(InsertGroupParticipants(participants, participant));
    if (!participants.stored()) {
      LogAt(kLogError, "Same jid in a gjid, jid[%s] gjid[%s] admin[%s]\n", participant.jid,
            participant.gjid, member["ZISADMIN"].AsText());
    }
    return kOk;
  };
  return Framed([&] { return ios.ForEachRow(kActiveMemberQuery, convert); });
}

int GetiOSGroupMember(SQLite3Wrapper& ios, IosGroupMemberMap& members) {
  const auto add = [&](const ResultRow& row) {
    RETURN_IF_ERROR(CheckStopQuietly());
    members[row["ZCHATSESSION"].AsInt()].emplace(row["Z_PK"].AsInt(), row["ZMEMBERJID"].AsText());
    return kOk;
  };
  return Framed([&] { return ios.ForEachRow(query_ios_group_member_sql, add); });
}

std::string_view GetGroupMemberJid(int64_t session_key, int64_t member_key,
                                   const IosGroupMemberMap& members) {
  const auto group = members.find(session_key);
  if (group == members.end()) return {};
  const auto member = group->second.find(member_key);
  return member != group->second.end() ? member->second : std::string_view();
}

int GetiOSGroupMemeberChangeInfo(SQLite3Wrapper& ios, GroupMemberChangeMap& changes) {
  const auto add = [&](const ResultRow& row) {
    RETURN_IF_ERROR(CheckStopQuietly());
    std::vector<GroupMemberChangeInfo>& records = changes[row["ZGROUPJID"].AsText()];
    if (row["ZGROUPJID"].IsNull()) return kOk;
    BuildGroupChangeArray({.phash_before_change = row["ZPHASHBEFORECHANGE"].AsText(),
                           .member_jids = {row["ZMEMBERJIDS"].AsText()},
                           .change_type = row["ZCHANGETYPE"].AsInt(),
                           .change_date = row["ZCHANGEDATE"].AsReal()},
                          records);
    return kOk;
  };
  return Framed([&] { return ios.ForEachRow(Concat(kChangeQuery, "ZCHANGEDATE, Z_PK"), add); });
}

void BuildGroupChangeArray(GroupMemberChangeInfo change,
                           std::vector<GroupMemberChangeInfo>& records) {
  const auto takes_in_change = [&](const GroupMemberChangeInfo& record) {
    return record.change_type == change.change_type && record.change_date >= 0 &&
           change.change_date - record.change_date <= kMergedSeconds;
  };
  if (records.empty() || !takes_in_change(records.back())) {
    records.push_back(std::move(change));
    return;
  }
  GroupMemberChangeInfo& last = records.back();
  for (std::string& jids : change.member_jids) last.member_jids.push_back(std::move(jids));
  last.phash_before_change = std::move(change.phash_before_change);
}

int ConvertGroupPaticipantsHistory(SQLite3Wrapper& ios, SQLite3Wrapper& android) {
  const std::string query =
      Concat(kChangeQuery, "ifnull(ZGROUPJID, ''), ifnull(ZMEMBERJIDS, ''), ZCHANGEDATE, Z_PK");
  TableWriter history(android, "group_participants_history", {.empty_text_as_null = false});
  std::optional<HistoryEntry> latest;

  const auto convert = [&](const ResultRow& change) {
    const std::optional<HistoryEntry> entry = std::exchange(latest, HistoryEntryOf(change));
    if (!entry || entry->group != latest->group || entry->members != latest->members) return kOk;
    return history.Insert([&](Row& row) {
      row.Set("gjid", entry->group);
      row.Set("jid", entry->members);
      row.Set("timestamp", entry->timestamp);
      row.Set("action", entry->action);
      row.Set("old_phash", entry->hash_before);
      row.Set("new_phash", latest->hash_before);
    });
  };
  return Framed([&] { return ios.ForEachRow(query, convert); });
}

}  // namespace quendal::older_to_android
