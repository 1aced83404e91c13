#include "samples/whatsapp/AndroidAppData.h"

#include "common/TimeUtil.h"
#include "samples/Database.h"
#include "samples/whatsapp/AndroidMessages.h"
#include "whatsapp/android/MsgstoreSchema.h"
#include "whatsapp/model/ContactId.h"

namespace quendal::samples::whatsapp {
namespace {

// What the app's own database has and a converted one lacks.
constexpr std::string_view kAppTables = R"(
    ALTER TABLE chat ADD COLUMN group_type INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE labels ADD COLUMN type INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE labels ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;
    CREATE TABLE jid_map (lid_row_id INTEGER PRIMARY KEY, jid_row_id INTEGER, sort_id INTEGER);
    CREATE TABLE message_template (message_row_id INTEGER PRIMARY KEY, content_text_data TEXT);
    CREATE TABLE message_system_value_change (message_row_id INTEGER PRIMARY KEY, old_data TEXT);
    CREATE TABLE message_thumbnails (thumbnail BLOB, timestamp INTEGER, key_remote_jid TEXT,
        key_from_me INTEGER, key_id TEXT);
    CREATE TABLE messages_quotes (_id INTEGER PRIMARY KEY, key_remote_jid TEXT, key_from_me INTEGER,
        key_id TEXT, status INTEGER, data TEXT, timestamp INTEGER, media_url TEXT,
        media_mime_type TEXT, media_wa_type TEXT, media_size INTEGER, media_name TEXT,
        media_caption TEXT, media_hash TEXT, media_duration INTEGER, origin INTEGER, latitude REAL,
        longitude REAL, thumb_image TEXT, remote_resource TEXT, received_timestamp INTEGER,
        recipient_count INTEGER, starred INTEGER);
    CREATE TABLE group_participants (_id INTEGER PRIMARY KEY, gjid TEXT, jid TEXT, admin INTEGER,
        pending INTEGER, sent_sender_key INTEGER);
    CREATE TABLE group_participants_history (_id INTEGER PRIMARY KEY, timestamp DATETIME, gjid TEXT,
        jid TEXT, action INTEGER, old_phash TEXT, new_phash TEXT))";

constexpr int64_t kCreationMilliseconds = kFirstMessageTime * kMillisecondsPerSecond;
constexpr int kRankMember = 0;
constexpr int kRankCreator = 2;

class MsgstoreWriter {
 public:
  MsgstoreWriter(SQLite3Wrapper& db, const History& history, AndroidLayout layout)
      : db_(db), history_(history), is_older_(layout == AndroidLayout::kOlder) {}

  int Write() {
    RETURN_IF_ERROR(db_.Execute(kAppTables));
    for (size_t i = 0; i < history_.chats.size(); ++i) RETURN_IF_ERROR(WriteChat(i));
    for (size_t i = 0; i < history_.labels.size(); ++i) RETURN_IF_ERROR(WriteLabel(i));
    if (is_older_) {
      RETURN_IF_ERROR(WriteJids());
      return WriteOlderMessages(db_, history_);
    }
    RETURN_IF_ERROR(WriteCurrentMessages(db_, history_, jids_));
    return WriteJids();
  }

 private:
  int WriteChat(size_t position) {
    const Chat& chat = history_.chats[position];
    RETURN_IF_ERROR(db_.Insert("chat", [&](Row& row) {
      row.Set("_id", RowIdAt(position));
      row.Set("jid_row_id", jids_.IdOf(chat.jid));
      row.Set("subject", NullIf(chat.members.empty() && !chat.IsGroup(), chat.name));
      row.Set("created_timestamp", kCreationMilliseconds);
      row.Set("sort_timestamp", kCreationMilliseconds);
      row.Set("hidden", 0);
      row.Set("archived", 0);
      row.Set("unseen_row_count", 0);
    }));
    for (const std::string& member : chat.members) {
      const int rank = member == chat.members.front() ? kRankCreator : kRankMember;
      RETURN_IF_ERROR(WriteMember(chat, member, rank));
    }
    return chat.IsGroup() ? WriteMember(chat, is_older_ ? "" : kOwnerAsMember, kRankMember) : kOk;
  }

  int WriteMember(const Chat& group, const std::string& member, int rank) {
    if (is_older_) {
      return db_.Execute("INSERT INTO group_participants VALUES (NULL, ?, ?, ?, 0, 0)",
                         {group.jid, member, rank});
    }
    return db_.Insert("group_participant_user", [&](Row& row) {
      row.Set("group_jid_row_id", jids_.IdOf(group.jid));
      row.Set("user_jid_row_id", jids_.IdOf(member));
      row.Set("rank", rank);
      row.Set("pending", 0);
      row.Set("add_timestamp", kCreationMilliseconds);
    });
  }

  int WriteLabel(size_t position) {
    const Label& label = history_.labels[position];
    RETURN_IF_ERROR(db_.Insert("labels", [&](Row& row) {
      row.Set("_id", RowIdAt(position));
      row.Set("label_name", label.name);
      row.Set("predefined_id", 0);
      row.Set("color_id", label.color);
      row.Set("sort_id", position);
    }));
    const char* links = is_older_ ? "labeled_jids" : "labeled_jid";
    return db_.InsertAll(links, label.chats, [&](size_t chat, Row& row) {
      const std::string& jid = history_.chats.at(chat).jid;
      row.Set("label_id", RowIdAt(position));
      is_older_ ? row.Set("jid", jid) : row.Set("jid_row_id", jids_.IdOf(jid));
    });
  }

  int WriteJids() {
    const auto fill = [](const auto& entry, Row& row) {
      const std::string_view jid = entry.first;
      const size_t at = jid.find('@');
      const std::string_view server = at == jid.npos ? jid : jid.substr(at + 1);
      row.Set("_id", entry.second);
      row.Set("user", at == jid.npos ? "" : jid.substr(0, at));
      row.Set("server", server);
      row.Set("agent", 0);
      row.Set("device", 0);
      row.Set("type", jid == kOwnerAsMember ? kJidTypeOwner : JidTypeOfServer(server));
      row.Set("raw_string", jid);
    };
    return db_.InsertAll("jid", jids_.ids(), fill, {.empty_text_as_null = false});
  }

  SQLite3Wrapper& db_;
  const History& history_;
  bool is_older_;
  JidRows jids_;
};

}  // namespace

std::string WriteAndroidAppData(const History& history, const std::string& folder,
                                AndroidLayout layout) {
  const std::string path = folder + "/apps/com.whatsapp/db/msgstore.db";
  // Both editions of the app have the label tables.
  WriteDatabase(path, MsgstoreSchema(/*is_business=*/true),
                [&](SQLite3Wrapper& db) { return MsgstoreWriter(db, history, layout).Write(); });
  return path;
}

}  // namespace quendal::samples::whatsapp
