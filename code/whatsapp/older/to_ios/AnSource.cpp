/*
 * Opens the Android message database, tells which layout it has and loads what surrounds the
 * messages: the owner, groups, chats, addresses and thumbnails. Owner, groups and thumbnails go
 * into or through the shared `gWhatsAppData`, while chats and addresses are returned to the
 * caller. `GetAnLogUser` has to run before `GetAnGroups`, because a member with an empty address
 * is taken to be the owner. The thumbnails of the current layout need the map of chat addresses
 * first.
 */
#include "whatsapp/older/to_ios/AnSource.h"

#include <iterator>

#include "common/FileUtil.h"
#include "common/TimeUtil.h"
#include "whatsapp/android/AppDataFolder.h"
#include "whatsapp/android/Preferences.h"
#include "whatsapp/android/reader/SideTables.h"
#include "whatsapp/android/reader/Thumbnails.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/OlderFrame.h"
#include "whatsapp/older/model/AnMediaInfo.h"
#include "whatsapp/older/model/OlderNames.h"
#include "whatsapp/older/to_ios/ModelUpkeep.h"

namespace quendal {
namespace {

// The thumbnails take up the progress from 5 to 28 percent.
constexpr double kThumbnailsFirstPercent = 5;
constexpr double kThumbnailsPercentSpan = 23;

// May be called repeatedly for the same member, as both participant tables can list it. The admin
// flag adds up over the calls, while the member's contact is entered once.
void AddParticipant(const std::string& group_jid, const std::string& member_jid, bool is_admin) {
  MWhatsAppData& model = gWhatsAppData;
  const auto [entry, is_new] = model.groups.try_emplace(group_jid, MGroupInfo{.jid = group_jid});
  MGroupInfo& group = entry->second;
  // A broadcast list gets an entry in `groups` but none in `group_list`, so its `list_position` is
  // not set.
  if (is_new && !IsBroadcastJid(group_jid)) {
    model.group_list.push_back({.jid = group_jid});
    // Counts from 1, so that 0 can mean no place in the list. The first group gets position 1 and
    // is found at index 0 below.
    group.list_position = std::ssize(model.group_list);
  }

  group.listed_as_admin[member_jid] |= is_admin;
  if (!group.members.try_emplace(member_jid, model.ContactOf(member_jid)).second) return;
  if (!is_admin) return;
  // With several admins, the one entered last stays as the group's admin, here and in the list.
  group.admin_jid = member_jid;
  if (group.list_position > 0) model.group_list[group.list_position - 1].admin_jid = member_jid;
}

// Adds to what the map already holds; a repeated id takes the later address.
int ReadJids(SQLite3Wrapper& db, LocatedText sql, SqlArguments arguments, AnJidMap& jids) {
  const auto add = [&](const ResultRow& row) { jids[row["_id"].Int()] = row["raw_string"].Text(); };
  return LogCode(db.ForEachRow(sql, arguments, add), sql.where);
}

// `sql` gives a row with `thumbnail` and `key_id` for each of `table`; `chat_of(row)` its chat,
// and `from_me` names the column of the message's direction.
int SaveThumbnails(SQLite3Wrapper& db, std::string_view table, LocatedText sql, const auto& chat_of,
                   Column from_me) {
  int64_t count = 0;
  // Needed for the progress alone. An empty table gives 0, but then no row arrives and nothing is
  // divided by it.
  RETURN_IF_ERROR(db.QueryInt({Concat("SELECT COUNT(*) FROM ", table), sql.where}, {}, count));
  int64_t position = 0;
  return db.ForEachRow(sql, [&](const ResultRow& row) {
    RETURN_IF_ERROR(CheckStopQuietly());
    const ByteView picture = row["thumbnail"].BlobView();
    // Without a key the picture could not be matched to a message. In the current layout this also
    // skips thumbnails whose message is gone, as the left join gives them a null key.
    if (!picture.empty() && !row["key_id"].IsNull()) {
      const std::string name = Concat(std::to_string(position), kThumbnailExtension);
      SaveThumbnail(picture, JoinPath(gWhatsAppData.output_folder, name),
                    {.chat_jid = chat_of(row),
                     .from_me = DirectionOfThumbnail(row[from_me]),
                     .key_id = row["key_id"].TextView()});
    }
    // The position also advances for skipped rows, so file names are unique but may have gaps. Of
    // 200 rows, the one at position 100 reports 5 + 23 * 100 / 200 = 16.5 percent.
    ReportPercentAnToIos(kThumbnailsFirstPercent + kThumbnailsPercentSpan * position++ / count);
    // Ends the loop at the first thumbnail that has failed.
    return gWhatsAppData.thumbnail_code;
  });
}

}  // namespace

int OpenAnDatabase(SQLite3Wrapper& db) {
  const std::string path =
      JoinPath(JoinPath(gWhatsAppData.android_folder, kWhatsAppDatabaseFolder), kAnDbNameMsgstore);
  RETURN_IF_ERROR(RequireFile(path));
  return db.OpenSource(path);
}

// The table names settle it unless both tables exist. Then the older one counts only if it holds a
// row with a time, so a leftover `messages` with nothing but a placeholder is passed over.
int HasOlderLayout(SQLite3Wrapper& db, bool& is_older) {
  is_older = HasTable(db, kAnTableNameMessages);
  if (!is_older || !HasTable(db, kAnTableNameOldMessage)) return kOk;
  is_older = false;
  return db.FirstRow("SELECT 1 FROM messages WHERE timestamp != 0", {},
                     [&](const ResultRow&) { is_older = true; });
}

// Reads both participant tables, one after the other, and `AddParticipant` merges them. The first
// may be missing; a failure of the second is returned.
int GetAnGroups(SQLite3Wrapper& db) {
  RETURN_IF_ERROR(AllowMissingTable(
      GetAnGroupParticipants(db, "SELECT * FROM group_participants WHERE jid != ''")));
  return GetAnGroupParticipants(
      db,
      "SELECT j.raw_string AS gjid, j2.raw_string AS jid, g.rank AS admin "
      "FROM group_participant_user AS g LEFT JOIN jid AS j ON g.group_jid_row_id = j._id "
      "JOIN jid AS j2 ON g.user_jid_row_id = j2._id WHERE j2.raw_string != 'status_me'");
}

int GetAnGroupParticipants(SQLite3Wrapper& db, LocatedText sql) {
  return LogCode(DbQuery(db, sql).ForEachRow({}, [](const DbOneLineData& row) {
    if (!row.HasAll({"gjid", "jid", "admin"})) return;
    const std::string& jid = row["jid"].text;
    AddParticipant(row["gjid"].text, jid.empty() ? gWhatsAppData.own_contact.jid : jid,
                   row["admin"].int_value > 0);
  }));
}

// Chats without a sort time are left out. The rest come with the shortest addresses first, and
// their sort time is converted from milliseconds.
int GetAnChats(SQLite3Wrapper& db, std::vector<MChatInfo>& chats) {
  return db.ForEachRow(
      "SELECT c._id AS chat_id, jid.raw_string AS key_remote_jid, subject, archived, "
      "unseen_row_count, sort_timestamp FROM chat AS c LEFT JOIN jid ON jid_row_id = jid.ROWID "
      "WHERE sort_timestamp IS NOT NULL ORDER BY length(key_remote_jid)",
      [&](const ResultRow& row) {
        chats.push_back({.subject = row["subject"].Text(),
                         .chat_row_id = row["chat_id"].Int(),
                         .sort_time = row["sort_timestamp"].Int() / kMillisecondsPerSecond,
                         .unread_count = row["unseen_row_count"].Int(),
                         .archived = row["archived"].Int(),
                         .jid = row["key_remote_jid"].Text()});
      });
}

int GetAnJids(SQLite3Wrapper& db, AnJidMap& jids) {
  return ReadJids(db, "SELECT _id, raw_string FROM jid", {}, jids);
}

// Narrower than `GetAnJids`: it keeps the addresses on the user server, the same one that ends the
// owner's address in `GetAnLogUser`.
int GetAnJidMap(SQLite3Wrapper& db, AnJidMap& jids) {
  return ReadJids(db, "SELECT _id, raw_string FROM jid WHERE server LIKE ?", {kJidServerUser},
                  jids);
}

int GetAnMessagesThumb(SQLite3Wrapper& db) {
  const auto chat_of = [](const ResultRow& row) { return row["key_remote_jid"].TextView(); };
  return LogCode(SaveThumbnails(db, kAnTableNameMessageThumbnails,
                                "SELECT * FROM message_thumbnails", chat_of, "key_from_me"));
}

int GetAnMessagesThumb(SQLite3Wrapper& db, const AnJidMap& chat_jids) {
  // The stated return type makes this a view of the string in the map; a deduced one would copy
  // the address for every row.
  const auto chat_of = [&](const ResultRow& row) -> std::string_view {
    return JidOfRow(chat_jids, row["chat_row_id"].Int());
  };
  return LogCode(SaveThumbnails(db, kAnTableNameMessageThumbnail,
                                "SELECT thumbnail, key_id, chat_row_id, from_me "
                                "FROM message_thumbnail LEFT JOIN message ON _id = message_row_id",
                                chat_of, "from_me"));
}

int GetAnLogUser() {
  const std::string path = JoinPath(gWhatsAppData.android_folder, kWhatsAppPreferencesFile);
  RETURN_IF_ERROR(RequireFile(path));
  std::fstream file = OpenFileUtf8(path, std::ios::in | std::ios::binary);
  if (!file.is_open()) {
    Log(kLogError, "File(%s) open failed.", path);
    return kErrorNotFound;
  }
  const std::string xml(std::istreambuf_iterator<char>(file), {});

  MContact& owner = gWhatsAppData.own_contact;
  owner.display_name = Preference(xml, "push_name");
  // The country code and the number are stored apart: "1" and "5550100" give "15550100", which
  // then begins the owner's address.
  owner.phone_number = Concat(Preference(xml, "cc"), Preference(xml, "ph"));
  owner.jid = Concat(owner.phone_number, "@", kJidServerUser);
  // Replaces any contact already held under this address, so that a lookup by address finds the
  // owner's data.
  gWhatsAppData.contacts[owner.jid] = owner;
  return kOk;
}

}  // namespace quendal
