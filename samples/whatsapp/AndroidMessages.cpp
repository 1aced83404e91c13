#include "samples/whatsapp/AndroidMessages.h"

#include <algorithm>

#include "common/TimeUtil.h"
#include "samples/whatsapp/Content.h"

namespace quendal::samples::whatsapp {
namespace {

using namespace std::string_literals;

struct AndroidType {
  Kind kind;
  int current;
  int older;
  int action = 0;  // Of a system message.
};

constexpr AndroidType kAndroidTypes[] = {
    {Kind::kText, 0, 0},
    {Kind::kImage, 1, 1},
    {Kind::kAudio, 2, 2},
    {Kind::kVideo, 3, 3},
    {Kind::kContactCard, 4, 4},
    {Kind::kLocation, 5, 5},
    {Kind::kDocument, 9, 9},
    {Kind::kSticker, 20, 20},
    {Kind::kCall, 90, 10},
    {Kind::kMemberAdded, 7, 0, 12},
    {Kind::kGroupRenamed, 7, 0, 1},
};

constexpr int kStatusReceived = 0;
constexpr int kStatusSystem = 6;
constexpr int kStatusRead = 13;
constexpr int kLookUpQuote = 2;
constexpr int kCallAnswered = 5;

const AndroidType& TypeOf(const Message& message) {
  return *std::ranges::find(kAndroidTypes, message.kind, &AndroidType::kind);
}

// Row 1 is the placeholder.
int64_t MessageRowId(size_t position) { return RowIdAt(position) + 1; }

int64_t Milliseconds(const Message& message) { return message.time * kMillisecondsPerSecond; }

// The app counts its system messages as the owner's.
bool IsFromMe(const Message& message) { return message.from_me || message.IsGroupEvent(); }

// The columns that both layouts name alike.
void SetCommonColumns(Row& row, const Message& message) {
  const int status = message.from_me ? kStatusRead : kStatusReceived;
  row.Set("key_id", message.key_id);
  row.Set("status", message.IsGroupEvent() ? kStatusSystem : status);
  row.Set("timestamp", Milliseconds(message));
  row.Set("received_timestamp", Milliseconds(message));
  row.Set("recipient_count", 0);
  row.Set("origin", 0);
  row.Set("starred", 0);
}

std::string PathOnPhone(const History& history, const Attachment& file) {
  std::string path = history.is_business ? "Media/WhatsApp Business " : "Media/WhatsApp ";
  return path.append(file.android_folder) + "/" + file.name;
}

Value NameOfDocument(const Message& message, const Attachment& file) {
  return NullIf(message.kind != Kind::kDocument, file.name);
}

class CurrentLayout {
 public:
  CurrentLayout(SQLite3Wrapper& db, const History& history, JidRows& jids)
      : db_(db), history_(history), jids_(jids) {}

  int Write(size_t position) {
    const Message message = history_.messages[position];
    id_ = MessageRowId(position);
    RETURN_IF_ERROR(messages_.Insert([&](Row& row) {
      SetCommonColumns(row, message);
      SetContent(row, message);
      row.Set("_id", id_);
      row.Set("sort_id", id_);
      row.Set("broadcast", 0);
      row.Set("lookup_tables", message.reply_to ? kLookUpQuote : 0);
    }));
    if (message.reply_to) RETURN_IF_ERROR(WriteQuote(history_.messages[*message.reply_to]));
    if (const auto file = AttachmentOf(message)) return WriteMedia(message, *file);
    if (message.IsGroupEvent()) return WriteGroupEvent(message);
    if (message.kind == Kind::kLocation) return WriteLocation(message);
    if (message.kind == Kind::kCall) return WriteCall(message);
    if (message.kind != Kind::kContactCard) return kOk;
    return WriteSideRow(cards_, [&](Row& row) { row.Set("vcard", message.text); });
  }

 private:
  // What a message and a quote of it both hold.
  void SetContent(Row& row, const Message& message) {
    const bool is_card = message.kind == Kind::kContactCard;
    row.Set("chat_row_id", RowIdAt(message.chat));
    row.Set("from_me", IsFromMe(message));
    row.Set("sender_jid_row_id", jids_.IdOf(message.sender));
    row.Set("message_type", TypeOf(message).current);
    row.Set("text_data", is_card ? NameInVCard(message.text) : message.text);
  }

  int WriteSideRow(TableWriter& table, auto&& fill) {
    return table.Insert([&](Row& row) {
      row.Set("message_row_id", id_);
      fill(row);
    });
  }

  int WriteQuote(const Message& quoted) {
    return WriteSideRow(quotes_, [&](Row& row) {
      SetContent(row, quoted);
      row.Set("parent_message_chat_row_id", RowIdAt(quoted.chat));
      row.Set("key_id", quoted.key_id);
      row.Set("timestamp", Milliseconds(quoted));
    });
  }

  int WriteMedia(const Message& message, const Attachment& file) {
    RETURN_IF_ERROR(WriteSideRow(media_, [&](Row& row) {
      row.Set("chat_row_id", RowIdAt(message.chat));
      row.Set("transferred", 1);
      row.Set("file_path", PathOnPhone(history_, file));
      row.Set("file_size", file.bytes.size());
      row.Set("file_length", file.bytes.size());
      row.Set("file_hash", message.key_id);
      row.Set("media_key", AsBytes(file.key));
      row.Set("direct_path", file.direct_path);
      row.Set("message_url", file.url);
      row.Set("mime_type", file.mime_type);
      row.Set("media_name", NameOfDocument(message, file));
      row.Set("media_duration", file.seconds);
    }));
    if (!message.has_thumbnail) return kOk;
    return WriteSideRow(thumbnails_,
                        [&](Row& row) { row.Set("thumbnail", AsBytes(ThumbnailOf(message))); });
  }

  int WriteGroupEvent(const Message& message) {
    RETURN_IF_ERROR(
        WriteSideRow(events_, [&](Row& row) { row.Set("action_type", TypeOf(message).action); }));
    if (message.added_member.empty()) return kOk;
    return WriteSideRow(event_members_, [&](Row& row) {
      row.Set("user_jid_row_id", jids_.IdOf(message.added_member));
    });
  }

  int WriteLocation(const Message& message) {
    return WriteSideRow(locations_, [&](Row& row) {
      row.Set("chat_row_id", RowIdAt(message.chat));
      row.Set("latitude", kLatitude);
      row.Set("longitude", kLongitude);
      row.Set("place_name", kPlaceName);
    });
  }

  int WriteCall(const Message& message) {
    RETURN_IF_ERROR(calls_.Insert([&](Row& row) {
      row.Set("jid_row_id", jids_.IdOf(history_.chats[message.chat].jid));
      row.Set("from_me", message.from_me);
      row.Set("call_id", "call:" + message.key_id);
      row.Set("transaction_id", -1);
      row.Set("timestamp", Milliseconds(message));
      row.Set("video_call", 0);
      row.Set("duration", kCallSeconds);
      row.Set("call_result", kCallAnswered);
    }));
    return WriteSideRow(call_links_,
                        [&](Row& row) { row.Set("call_log_row_id", calls_.row_id()); });
  }

  SQLite3Wrapper& db_;
  const History& history_;
  JidRows& jids_;
  int64_t id_ = 0;  // Of the message in hand.
  TableWriter messages_{db_, "message"};
  TableWriter quotes_{db_, "message_quoted"};
  TableWriter media_{db_, "message_media"};
  TableWriter thumbnails_{db_, "message_thumbnail"};
  TableWriter locations_{db_, "message_location"};
  TableWriter cards_{db_, "message_vcard"};
  TableWriter events_{db_, "message_system"};
  TableWriter event_members_{db_, "message_system_chat_participant"};
  TableWriter calls_{db_, "call_log"};
  TableWriter call_links_{db_, "message_call_log"};
};

// The older layout keeps details in `thumb_image` as serialised Java objects.

std::string JavaString(const std::string& text) {
  return std::string{'\x74', static_cast<char>(text.size() >> 8), static_cast<char>(text.size())} +
         text;
}

std::string JavaListOf(const std::string& element) {
  return "\xAC\xED\0\5sr\0\x13java.util.ArrayList\x78\x81\xD2\x1D\x99\xC7\x61\x9D\3\0\1I\0\4sizexp"
         "\0\0\0\1\x77\4\0\0\0\1"s +
         JavaString(element) + "x";
}

// Not a whole object: only the values, between the markers by which they are found.
std::string JavaMediaRecord(const Attachment& file, const std::string& path) {
  return "\xAC\xED\0\5"s + JavaString(file.direct_path) + JavaString(path) + "\x77\2\0"s +
         "\0\x20"s + file.key + "pp";
}

class OlderLayout {
 public:
  OlderLayout(SQLite3Wrapper& db, const History& history) : db_(db), history_(history) {}

  int Write(size_t position) {
    const Message message = history_.messages[position];
    if (message.reply_to) {
      const Message quoted = history_.messages[*message.reply_to];
      RETURN_IF_ERROR(quotes_.Insert([&](Row& row) { SetColumns(row, quoted); }));
    }
    RETURN_IF_ERROR(messages_.Insert([&](Row& row) {
      SetColumns(row, message);
      row.Set("_id", MessageRowId(position));
      row.Set("quoted_row_id", message.reply_to ? quotes_.row_id() : 0);
    }));
    if (message.has_thumbnail) return WriteThumbnail(message);
    if (message.kind != Kind::kCall) return kOk;
    return missed_calls_.Insert([&](Row& row) {
      row.Set("message_row_id", MessageRowId(position));
      row.Set("timestamp", Milliseconds(message));
      row.Set("video_call", 0);
    });
  }

 private:
  void SetColumns(Row& row, const Message& message) const {
    const bool is_location = message.kind == Kind::kLocation;
    SetCommonColumns(row, message);
    row.Set("key_remote_jid", history_.chats[message.chat].jid);
    row.Set("key_from_me", IsFromMe(message));
    row.Set("remote_resource", message.sender);
    row.Set("media_wa_type", TypeOf(message).older);
    row.Set("media_size", TypeOf(message).action);
    row.Set("media_duration", 0);
    row.Set("latitude", is_location ? kLatitude : 0.0);
    row.Set("longitude", is_location ? kLongitude : 0.0);
    if (const auto file = AttachmentOf(message)) return SetMediaColumns(row, message, *file);

    row.Set("data", message.text);
    if (is_location) row.Set("media_name", kPlaceName);
    if (message.kind == Kind::kContactCard) row.Set("media_name", NameInVCard(message.text));
    if (message.kind == Kind::kMemberAdded) {
      row.Set("thumb_image", AsBytes(JavaListOf(message.added_member)));
    }
  }

  void SetMediaColumns(Row& row, const Message& message, const Attachment& file) const {
    row.Set("media_caption", message.text);
    row.Set("media_url", file.url);
    row.Set("media_mime_type", file.mime_type);
    row.Set("media_size", file.bytes.size());
    row.Set("media_name", NameOfDocument(message, file));
    row.Set("media_hash", message.key_id);
    row.Set("media_duration", file.seconds);
    row.Set("thumb_image", AsBytes(JavaMediaRecord(file, PathOnPhone(history_, file))));
  }

  int WriteThumbnail(const Message& message) {
    return thumbnails_.Insert([&](Row& row) {
      row.Set("thumbnail", AsBytes(ThumbnailOf(message)));
      row.Set("timestamp", Milliseconds(message));
      row.Set("key_remote_jid", history_.chats[message.chat].jid);
      row.Set("key_from_me", message.from_me);
      row.Set("key_id", message.key_id);
    });
  }

  SQLite3Wrapper& db_;
  const History& history_;
  TableWriter messages_{db_, "messages"};
  TableWriter quotes_{db_, "messages_quotes"};
  TableWriter thumbnails_{db_, "message_thumbnails"};
  TableWriter missed_calls_{db_, "missed_call_logs"};
};

int WriteEach(const History& history, auto&& layout) {
  for (size_t i = 0; i < history.messages.size(); ++i) RETURN_IF_ERROR(layout.Write(i));
  return kOk;
}

}  // namespace

int WriteCurrentMessages(SQLite3Wrapper& db, const History& history, JidRows& jids) {
  RETURN_IF_ERROR(db.Execute(R"(
      DROP TABLE messages;
      INSERT INTO message (_id, chat_row_id, from_me, key_id) VALUES (1, -1, 0, '-1'))"));
  RETURN_IF_ERROR(WriteEach(history, CurrentLayout(db, history, jids)));
  return db.Execute(R"(
      UPDATE chat SET last_message_row_id = newest._id, sort_timestamp = newest.timestamp
      FROM (SELECT chat_row_id, max(_id) AS _id, timestamp FROM message GROUP BY 1) AS newest
      WHERE newest.chat_row_id = chat._id)");
}

int WriteOlderMessages(SQLite3Wrapper& db, const History& history) {
  RETURN_IF_ERROR(db.Execute(R"(
      DROP TABLE message;
      INSERT INTO messages (_id, key_remote_jid, key_from_me, key_id, status, timestamp)
      VALUES (1, '-1', 0, '-1', -1, 0))"));
  RETURN_IF_ERROR(WriteEach(history, OlderLayout(db, history)));
  return db.Execute(R"(
      UPDATE chat SET last_message_row_id = newest._id, sort_timestamp = newest.timestamp
      FROM jid, (SELECT key_remote_jid, max(_id) AS _id, timestamp FROM messages GROUP BY 1) AS newest
      WHERE jid._id = chat.jid_row_id AND newest.key_remote_jid = jid.raw_string)");
}

}  // namespace quendal::samples::whatsapp
