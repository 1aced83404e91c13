// A phone that holds what an older phone took to iOS and back: each of its messages is there once.

#include <gmock/gmock.h>

#include "common/Unicode.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/AndroidMerge.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"

namespace quendal::test {
namespace {

using namespace samples::whatsapp;

constexpr char kAda[] = "15550000001@s.whatsapp.net";
constexpr char kBo[] = "15550000002@s.whatsapp.net";
constexpr char kBoLinked[] = "100000000000002@lid";
constexpr char kCy[] = "15550000003@s.whatsapp.net";
constexpr char kFamily[] = "120363000000000001@g.us";

std::string Id(const std::string& jid) {
  return "(SELECT _id FROM jid WHERE raw_string = '" + jid + "')";
}

// The rest as the app writes it: a group member known by linked id, times to the millisecond,
// the times of receipts and the flags of each message, texts with broken bytes, a link's preview,
// media rows with their key's time and a picture's size, a hidden chat, and the notices and events
// of a chat, each event by the member who acted and naming the members it was done to.
std::string PhoneRows() {
  std::string sql =
      "INSERT INTO jid (user, server, agent, device, type, raw_string) VALUES "
      "('100000000000002', 'lid', 0, 0, 18, '100000000000002@lid');";
  sql += "INSERT INTO jid_map VALUES (" + Id(kBoLinked) + ", " + Id(kBo) + ", 1);";
  sql += "UPDATE message SET sender_jid_row_id = " + Id(kBoLinked) +
         " WHERE sender_jid_row_id = " + Id(kBo) + ";";
  sql += "UPDATE group_participant_user SET user_jid_row_id = " + Id(kBoLinked) +
         " WHERE user_jid_row_id = " + Id(kBo) + ";";
  sql += R"(
      UPDATE message SET text_data = CAST(x'48616861EDA0BD' AS TEXT) WHERE key_id = 'BROKEN';
      UPDATE message SET text_data = CAST(x'636166E9' AS TEXT) WHERE key_id = 'LATIN';
      INSERT INTO message_text (message_row_id, description, page_title, url)
      SELECT _id, 'A page', 'Example', 'https://example.com/a' FROM message WHERE key_id = 'LINK';
      UPDATE message SET timestamp = timestamp + _id * 37 % 1000 WHERE _id > 1;
      UPDATE message_media SET media_key_timestamp = 1599990000 + message_row_id,
          width = iif(mime_type LIKE 'image/%' OR mime_type LIKE 'video/%', 1280, 0),
          height = iif(mime_type LIKE 'image/%' OR mime_type LIKE 'video/%', 960, 0);
      UPDATE chat SET hidden = 1 WHERE _id = 3;)";
  // The group's last message was deleted, but the chat keeps its place.
  sql += "UPDATE chat SET sort_timestamp = " + std::to_string((kFirstMessageTime + 500) * 1000) +
         " WHERE _id = 2;";

  struct Event {
    const char* key_id;
    int chat;
    int action;
    std::string actor;
    const char* text = nullptr;
    std::vector<std::string> members = {};
  };
  const Event events[] = {
      {"CREATED", 2, 11, kAda, "Family"},
      {"SECURE", 2, 67, kBoLinked},
      {"RENAMED", 2, 1, kBoLinked, "Family 2"},
      {"LEFT", 2, 5, kAda, nullptr, {kAda}},
      {"LEFT2", 2, 13, kBoLinked},
      {"REMOVED", 2, 14, kAda, nullptr, {kCy}},
      {"ADMIN", 2, 15, kBoLinked, nullptr, {kCy}},
      {"NOT ADMIN", 2, 16, kBoLinked, nullptr, {kCy}},
      {"GROUP TIMER", 2, 56, kAda},
      {"ADDED", 2, 12, kAda, nullptr, {kCy}},
      {"JOINED", 2, 4, kAda, nullptr, {kCy, kBoLinked}},
      {"SECURE1", 1, 67, ""},
      {"TIMER", 1, 56, ""},
      {"THEIR TIMER", 1, 56, kAda},
  };
  int row_id = 100;
  for (const Event& event : events) {
    const std::string id = std::to_string(row_id);
    const std::string time = std::to_string((kFirstMessageTime + row_id) * 1000 + 456);
    const bool is_owners = event.actor.empty();  // As the app counts a notice that nobody gave.
    const bool is_named = !is_owners && event.chat == 2;  // A person's chat names nobody.
    const std::string text = event.text != nullptr ? "'" + std::string(event.text) + "'" : "NULL";
    sql +=
        "INSERT INTO message (_id, chat_row_id, from_me, key_id, sender_jid_row_id, status, "
        "broadcast, recipient_count, origin, starred, timestamp, received_timestamp, "
        "message_type, text_data, sort_id) VALUES (" +
        id + ", " + std::to_string(event.chat) + ", " + (is_owners ? "1" : "0") + ", '" +
        event.key_id + "', " + (is_named ? Id(event.actor) : "0") + ", 6, 0, 0, 0, 0, " + time +
        ", " + time + ", 7, " + text + ", " + id + ");";
    sql += "INSERT INTO message_system VALUES (" + id + ", " + std::to_string(event.action) + ");";
    if (event.action == 56) {
      sql += "INSERT INTO message_ephemeral_setting VALUES (" + id + ", 604800, 0, NULL);";
    }
    for (const std::string& member : event.members) {
      sql += "INSERT INTO message_system_chat_participant VALUES (" + id + ", " + Id(member) + ");";
    }
    ++row_id;
  }
  // What the app keeps beside: when a received message arrived and when the server took a sent
  // one, a hash of the members that a message to the group went to, reactions, and which side
  // tables to look in, here none.
  sql += R"(
      UPDATE message SET received_timestamp = timestamp + iif(from_me, 0, 850),
          receipt_server_timestamp = iif(from_me, timestamp + 420, -1),
          participant_hash = iif(from_me AND chat_row_id = 2, '2:q8ZtK1', NULL),
          origination_flags = 0, message_add_on_flags = key_id IN ('HI', 'G2', 'PICTURE'),
          view_mode = iif(message_type = 1, 1, 0), lookup_tables = 0)";
  return sql;
}

History PhoneHistory() {
  const int64_t t = kFirstMessageTime;
  return {.chats = {{kAda, ""}, {kFamily, "Family", {kAda, kBo, kCy}}, {kCy, ""}},
          .messages = {
              {.chat = 0, .key_id = "HI", .text = "Hi", .time = t},
              {.chat = 0,
               .key_id = "LINK",
               .text = "See https://example.com/a",
               .time = t + 1,
               .from_me = true},
              {.chat = 0,
               .key_id = "CARD",
               .text = "BEGIN:VCARD\nVERSION:3.0\nN:Example;Cy;;;\nFN:Cy Example\n"
                       "TEL;type=CELL:+15550000003\nEND:VCARD",
               .time = t + 2,
               .kind = Kind::kContactCard},
              {.chat = 0, .key_id = "BROKEN", .text = "?", .time = t + 3},
              {.chat = 0, .key_id = "LATIN", .text = "?", .time = t + 4, .from_me = true},
              {.chat = 1, .key_id = "G1", .text = "Hello all", .time = t + 5, .sender = kBo},
              {.chat = 1, .key_id = "G2", .text = "Hi", .time = t + 6, .sender = kAda},
              {.chat = 1, .key_id = "G3", .text = "Mine", .time = t + 7, .from_me = true},
              {.chat = 0,
               .key_id = "PICTURE",
               .text = "At the lake",
               .time = t + 8,
               .kind = Kind::kImage},
              {.chat = 1,
               .key_id = "FILM",
               .text = "Look",
               .time = t + 9,
               .sender = kBo,
               .kind = Kind::kVideo},
              {.chat = 1, .key_id = "PLAIN", .time = t + 10, .from_me = true, .kind = Kind::kImage},
              {.chat = 0,
               .key_id = "PAPER",
               .text = "The lease",
               .time = t + 11,
               .from_me = true,
               .kind = Kind::kDocument},
              {.chat = 0, .key_id = "SONG", .time = t + 12, .kind = Kind::kAudio},
              {.chat = 2, .key_id = "SECRET1", .text = "Psst", .time = t + 13},
              {.chat = 2, .key_id = "SECRET2", .text = "Later", .time = t + 14, .from_me = true},
              {.chat = 2, .key_id = "SECRET3", .text = "Ok", .time = t + 15},
          }};
}

// The person a jid stands for, by number where `jid_map` links a linked id to one.
std::string Person(const std::string& jid_row_id) {
  return "ifnull((SELECT n.raw_string FROM jid_map JOIN jid n ON n._id = jid_map.jid_row_id "
         "WHERE lid_row_id = " +
         jid_row_id + "), ifnull((SELECT raw_string FROM jid WHERE _id = " + jid_row_id + "), ''))";
}

// Each message as its owner sees it, in its chat and order: its key, second, direction and the
// person who sent it or acted; its text, repaired as any copy of it holds it, or for an event its
// form and the members it names; and the file it shows.
Lines Messages(const std::string& database) {
  Lines lines = Select(database, "SELECT c.raw_string, m.key_id, m.timestamp / 1000, m.from_me, " +
                                     Person("m.sender_jid_row_id") +
                                     ", iif(ms.action_type IS NULL, ifnull(m.text_data, ''), "
                                     "ms.action_type || ':' || ifnull((SELECT group_concat("
                                     "person) FROM (SELECT " +
                                     Person("p.user_jid_row_id") +
                                     " AS person FROM message_system_chat_participant p "
                                     "WHERE p.message_row_id = m._id ORDER BY 1)), '')), "
                                     "ifnull(mm.file_path, '') "
                                     "FROM message m JOIN chat ON chat._id = m.chat_row_id "
                                     "JOIN jid c ON c._id = chat.jid_row_id "
                                     "LEFT JOIN message_system ms ON ms.message_row_id = m._id "
                                     "LEFT JOIN message_media mm ON mm.message_row_id = m._id "
                                     "WHERE m.chat_row_id > 0 ORDER BY c.raw_string, m.sort_id");
  for (std::string& line : lines) line = ValidUtf8(line);
  return lines;
}

constexpr char kMessagesInChats[] =
    " FROM message m JOIN chat ON chat._id = m.chat_row_id JOIN jid c ON c._id = chat.jid_row_id ";

// Every value of each message that a merge carries, and of its side rows, a side row a line, each
// after its chat and key: what the row that stays must hold of its twin on the phone.
Lines Values(const std::string& database) {
  Lines lines = Select(database, "SELECT c.raw_string, m.key_id, m.from_me, " +
                                     Person("m.sender_jid_row_id") +
                                     ", m.status, m.broadcast, m.recipient_count, m.origin, "
                                     "m.timestamp, m.message_type, m.text_data, m.starred, "
                                     "m.received_timestamp, m.receipt_server_timestamp, "
                                     "m.participant_hash, m.origination_flags, m.lookup_tables, "
                                     "m.message_add_on_flags, m.view_mode" +
                                     kMessagesInChats + "WHERE m.chat_row_id > 0");
  for (const std::string table :
       {"message_media", "message_text", "message_location", "message_vcard", "message_system",
        "message_system_chat_participant", "message_thumbnail", "message_quoted",
        "message_ephemeral_setting", "message_view_once_media"}) {
    std::string cells;
    for (const std::string& column :
         Select(database, "SELECT name FROM pragma_table_info('" + table +
                              "') WHERE name NOT IN "
                              "('_id', 'message_row_id', "
                              "'chat_row_id', "
                              "'parent_message_chat_row_id')")) {
      cells += ", " + (column.ends_with("jid_row_id") ? Person("t." + column) : "t." + column);
    }
    const Lines rows =
        Select(database, "SELECT c.raw_string, m.key_id, '" + table + "'" + cells +
                             kMessagesInChats + "JOIN " + table + " t ON t.message_row_id = m._id");
    lines.insert(lines.end(), rows.begin(), rows.end());
  }
  return lines;
}

// The chats whose last message, as the chat list shows it, is not their newest, nor their place in
// the list after it.
Lines ChatsNotEndingInTheirNewest(const std::string& database) {
  const std::string newest =
      "(SELECT _id FROM message WHERE chat_row_id = chat._id "
      "ORDER BY timestamp DESC, sort_id DESC LIMIT 1)";
  return Select(database,
                "SELECT c.raw_string FROM chat JOIN jid c ON c._id = chat.jid_row_id WHERE " +
                    newest + " IS NOT NULL AND (last_message_row_id IS NOT " + newest +
                    " OR display_message_row_id IS NOT " + newest +
                    " OR sort_timestamp < (SELECT max(timestamp) FROM message "
                    "WHERE chat_row_id = chat._id))");
}

Lines HiddenChats(const std::string& database) {
  return Select(database,
                "SELECT raw_string FROM chat JOIN jid ON jid._id = jid_row_id WHERE hidden = 1");
}

// What the merge must leave of the held messages, those up to `last`: their rows, places and keys.
Lines Held(const std::string& database, const std::string& last) {
  return Select(database, "SELECT _id, chat_row_id, sort_id, key_id FROM message WHERE _id <= " +
                              last + " ORDER BY _id");
}

TEST(AndroidMergeRoundTrip, FindsEachPhoneMessageThatWentToIosAndBack) {
  for (const bool is_business : {false, true}) {
    SCOPED_TRACE(is_business ? "Business" : "WhatsApp");
    const TempFolder folder;
    History history = PhoneHistory();
    history.is_business = is_business;
    const std::string phone = WriteAndroidAppData(history, folder / "phone");
    RunSql(phone, PhoneRows());

    const auto function = is_business ? RestoreWhatsAppBusiness : RestoreWhatsApp;
    ASSERT_EQ(RunJob({.function = function,
                      .type = QN_ANDROID_TO_IOS,
                      .in_folder = folder / "phone",
                      .out_folder = folder.Folder("ios")})
                  .code,
              QN_OK);
    ASSERT_EQ(RunJob({.function = function,
                      .type = QN_IOS_TO_ANDROID,
                      .resource_folder = samples::ResourceFolder(),
                      .in_folder = folder / "ios",
                      .out_folder = folder.Folder("out"),
                      .adb_folder = ""})
                  .code,
              QN_OK);
    const std::string merged = folder / "out/msgstore.db";

    const std::string last = Select(merged, "SELECT max(_id) FROM message").front();
    const Lines converted = Held(merged, last);

    const samples::Job merge = MergeIntoAndroidJob(folder / "phone", folder / "out", is_business);
    ASSERT_EQ(RunJob(merge).code, QN_OK);
    // A held row takes the values of its twin, and stays. Only the events by which a member added
    // another or joined do not come back from iOS, so they alone are added.
    EXPECT_EQ(Held(merged, last), converted);
    EXPECT_EQ(Select(merged, "SELECT key_id FROM message WHERE _id > " + last),
              (Lines{"ADDED", "JOINED"}));
    EXPECT_EQ(Messages(merged), Messages(phone));
    EXPECT_THAT(Values(merged), testing::IsSupersetOf(Values(phone)));
    EXPECT_THAT(ChatsNotEndingInTheirNewest(merged), testing::IsEmpty());
    EXPECT_EQ(HiddenChats(merged), HiddenChats(phone));

    const std::string bytes = ReadFile(merged);
    ASSERT_EQ(RunJob(merge).code, QN_OK);
    EXPECT_TRUE(ReadFile(merged) == bytes) << "The second merge changed the database.";
  }
}

}  // namespace
}  // namespace quendal::test
