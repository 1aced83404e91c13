#include "samples/whatsapp/IosChatStore.h"

#include <algorithm>
#include <map>

#include "common/Protobuf.h"
#include "common/TimeUtil.h"
#include "samples/whatsapp/Content.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/MessageColumns.h"

namespace quendal::samples::whatsapp {
namespace {

struct IosType {
  Kind kind;
  int type;
  int group_event = 0;
};

constexpr IosType kIosTypes[] = {
    {Kind::kText, 0},           {Kind::kImage, 1},           {Kind::kVideo, 2},
    {Kind::kAudio, 3},          {Kind::kContactCard, 4},     {Kind::kLocation, 5},
    {Kind::kDocument, 8},       {Kind::kSticker, 15},        {Kind::kCall, 59},
    {Kind::kMemberAdded, 6, 2}, {Kind::kGroupRenamed, 6, 1},
};

constexpr int kStatusNone = 0;
constexpr int kStatusRead = 8;

// An iPhone gives this group event to what it receives, though that is no event.
constexpr int kEventReceived = 2;

int64_t IosSeconds(int64_t unix_seconds) { return unix_seconds - kIosEpochOffset; }

Bytes QuoteMetadata(const Message& quoted, const Chat& chat) {
  constexpr int kKeyId = 5;
  constexpr int kAuthor = 6;
  protobuf::Writer metadata;
  metadata.AddText(kKeyId, quoted.key_id);
  if (!quoted.from_me) metadata.AddText(kAuthor, chat.IsGroup() ? quoted.sender : chat.jid);
  return metadata.Take();
}

// An answered voice call.
Bytes CallMetadata(const Chat& chat) {
  enum Record { kIsVideo = 1, kOutcome, kSeconds, kUnused };
  enum Details { kRecord = 1, kSecond, kThird, kIsGroupCall };
  constexpr int kCallDetails = 87;

  protobuf::Writer record, details;
  record.AddVarint(kIsVideo, 0).AddVarint(kOutcome, 0);
  record.AddVarint(kSeconds, kCallSeconds).AddVarint(kUnused, 0);
  details.AddBytes(kRecord, record.bytes()).AddVarint(kSecond, 0).AddVarint(kThird, 0);
  details.AddVarint(kIsGroupCall, chat.IsGroup());
  return protobuf::Writer().AddBytes(kCallDetails, details.bytes()).Take();
}

class ChatStoreWriter {
 public:
  ChatStoreWriter(SQLite3Wrapper& db, const History& history, const MediaSink& add_media)
      : db_(db), history_(history), add_media_(add_media), chats_(history.chats.size()) {}

  int Write() {
    for (size_t i = 0; i < chats_.size(); ++i) RETURN_IF_ERROR(WriteGroup(i));
    for (size_t i = 0; i < history_.messages.size(); ++i) RETURN_IF_ERROR(WriteMessage(i));
    for (size_t i = 0; i < chats_.size(); ++i) RETURN_IF_ERROR(WriteChat(i));
    RETURN_IF_ERROR(db_.Execute(R"(UPDATE ZWAMESSAGE SET ZLASTSESSION = ZCHATSESSION
                                   WHERE Z_PK IN (SELECT ZLASTMESSAGE FROM ZWACHATSESSION))"));
    return FinishStore(db_, kChatStoreEntities);
  }

 private:
  struct ChatState {
    std::map<std::string, int64_t> member_keys;
    int64_t message_count = 0;
    int64_t last_key = 0;
    int64_t last_time = kFirstMessageTime;
  };

  int WriteGroup(size_t position) {
    const Chat& chat = history_.chats[position];
    if (!chat.IsGroup()) return kOk;
    for (const std::string& member : chat.members) RETURN_IF_ERROR(AddMember(position, member));
    RETURN_IF_ERROR(AddMember(position, kOwnerJid));
    return db_.Insert(kEntityGroupInfo.table, [&](Row& row) {
      SetObjectColumns(row, kEntityGroupInfo, RowIdAt(position));
      row.Set("ZCHATSESSION", RowIdAt(position));
      row.Set("ZCREATIONDATE", IosSeconds(kFirstMessageTime));
      row.Set("ZCREATORJID", CreatorOf(chat));
    });
  }

  static std::string CreatorOf(const Chat& group) {
    return group.members.empty() ? kOwnerJid : group.members.front();
  }

  // Does nothing for a member who has a row already.
  int AddMember(size_t chat, const std::string& jid, bool is_active = true) {
    if (jid.empty() || !chats_[chat].member_keys.emplace(jid, member_count_ + 1).second) return kOk;
    return members_.Insert([&](Row& row) {
      SetObjectColumns(row, kEntityGroupMember, ++member_count_);
      row.Set("ZCHATSESSION", RowIdAt(chat));
      row.Set("ZMEMBERJID", jid);
      row.Set("ZISACTIVE", is_active);
      row.Set("ZISADMIN", jid == CreatorOf(history_.chats[chat]));
    });
  }

  int WriteChat(size_t position) {
    const Chat& chat = history_.chats[position];
    const ChatState& state = chats_[position];
    return db_.Insert(kEntityChatSession.table, [&](Row& row) {
      SetObjectColumns(row, kEntityChatSession, RowIdAt(position));
      row.Set("ZCONTACTJID", chat.jid);
      row.Set("ZPARTNERNAME", chat.name);
      row.Set("ZSESSIONTYPE", chat.IsGroup() ? 1 : 0);
      row.Set("ZGROUPINFO", NullIf(!chat.IsGroup(), RowIdAt(position)));
      row.Set("ZMESSAGECOUNTER", state.message_count + 1);
      row.Set("ZLASTMESSAGE", NullIfZero(state.last_key));
      row.Set("ZLASTMESSAGEDATE", IosSeconds(state.last_time));
      row.Set("ZARCHIVED", 0);
      row.Set("ZHIDDEN", 0);
      row.Set("ZREMOVED", 0);
      row.Set("ZUNREADCOUNT", 0);
    });
  }

  int WriteMessage(size_t position) {
    const Message message = history_.messages[position];
    const Chat& chat = history_.chats.at(message.chat);
    const IosType& type = *std::ranges::find(kIosTypes, message.kind, &IosType::kind);
    const bool is_addition = message.kind == Kind::kMemberAdded;
    const bool has_item =
        message.reply_to || (message.kind != Kind::kText && !message.IsGroupEvent());
    const int64_t key = RowIdAt(position);

    // The row of an addition belongs to the new member, and its text names who acted.
    const std::string& member = is_addition ? message.added_member : message.sender;
    const std::string& text = is_addition ? message.sender : message.text;
    RETURN_IF_ERROR(AddMember(message.chat, member, /*is_active=*/false));

    ChatState& state = chats_[message.chat];
    state.last_key = key;
    state.last_time = message.time;
    RETURN_IF_ERROR(messages_.Insert([&](Row& row) {
      SetObjectColumns(row, kEntityMessage, key);
      // As the app writes them for a message that no receipt has counted and no search indexed.
      ios_message::SetFixedColumns(row);
      row.Set("ZCHATSESSION", RowIdAt(message.chat));
      row.Set("ZSORT", ++state.message_count);
      row.Set("ZSTANZAID", message.key_id);
      row.Set("ZMESSAGETYPE", type.type);
      row.Set("ZGROUPEVENTTYPE",
              message.IsGroupEvent() || message.from_me ? type.group_event : kEventReceived);
      row.Set("ZMESSAGESTATUS", message.IsGroupEvent() ? kStatusNone : kStatusRead);
      row.Set("ZMESSAGEDATE", IosSeconds(message.time));
      row.Set("ZSENTDATE", IosSeconds(message.time));
      row.Set("ZISFROMME", message.from_me);
      row.Set("ZFROMJID", NullIf(message.from_me, chat.jid));
      row.Set("ZTOJID", is_addition ? Value(message.sender) : NullIf(!message.from_me, chat.jid));
      row.Set("ZGROUPMEMBER", member.empty() ? Value() : state.member_keys.at(member));
      row.Set("ZTEXT", NullIf(message.kind != Kind::kText && !message.IsGroupEvent(), text));
      row.Set("ZMEDIAITEM", NullIf(!has_item, key));
      row.Set("ZFLAGS", 0);
      row.Set("ZSTARRED", 0);
    }));
    if (!has_item) return kOk;
    return items_.Insert([&](Row& row) { SetMediaItem(row, key, message, chat); });
  }

  void SetMediaItem(Row& row, int64_t key, const Message& message, const Chat& chat) const {
    SetObjectColumns(row, kEntityMediaItem, key);
    row.Set("ZMESSAGE", key);
    row.Set("ZMEDIAORIGIN", 0);
    row.Set("ZFILESIZE", 0);
    row.Set("ZMOVIEDURATION", 0);
    if (message.reply_to) {
      row.Set("ZMETADATA", QuoteMetadata(history_.messages[*message.reply_to], chat));
    }
    if (const auto file = AttachmentOf(message)) {
      SetFile(row, message, *file, "Media/" + chat.jid + "/");
    } else if (message.kind == Kind::kContactCard) {
      row.Set("ZVCARDNAME", NameInVCard(message.text));
      row.Set("ZVCARDSTRING", message.text);
    } else if (message.kind == Kind::kLocation) {
      row.Set("ZLATITUDE", kLatitude);
      row.Set("ZLONGITUDE", kLongitude);
      row.Set("ZVCARDNAME", kPlaceName);
    } else if (message.kind == Kind::kCall) {
      row.Set("ZMETADATA", CallMetadata(chat));
    }
  }

  // The vCard columns double as a file's hash and MIME type.
  void SetFile(Row& row, const Message& message, const Attachment& file,
               const std::string& folder) const {
    row.Set("ZFILESIZE", file.bytes.size());
    row.Set("ZMOVIEDURATION", file.seconds);
    row.Set("ZMEDIALOCALPATH", folder + file.name);
    row.Set("ZMEDIAURL", file.url);
    row.Set("ZMEDIAKEY", protobuf::Writer().AddText(1, file.key).bytes());
    row.Set("ZVCARDNAME", message.key_id);
    row.Set("ZVCARDSTRING", file.mime_type);
    row.Set("ZTITLE", message.text);
    row.Set("ZAUTHORNAME", NullIf(message.kind != Kind::kDocument, file.name));
    add_media_(folder + file.name, file.bytes);
    if (!message.has_thumbnail) return;

    const std::string thumbnail = folder + message.key_id + ".thumb";
    row.Set("ZXMPPTHUMBPATH", thumbnail);
    add_media_(thumbnail, ThumbnailOf(message));
  }

  SQLite3Wrapper& db_;
  const History& history_;
  const MediaSink& add_media_;
  std::vector<ChatState> chats_;
  int64_t member_count_ = 0;
  TableWriter members_{db_, kEntityGroupMember.table};
  TableWriter messages_{db_, kEntityMessage.table};
  TableWriter items_{db_, kEntityMediaItem.table};
};

}  // namespace

int FillChatStore(SQLite3Wrapper& db, const History& history, const MediaSink& add_media) {
  return ChatStoreWriter(db, history, add_media).Write();
}

int FinishStore(SQLite3Wrapper& db, std::span<const Entity> entities) {
  PrimaryKeys keys = InitialPrimaryKeys(entities);
  for (const Entity& entity : entities) {
    int64_t highest = 0;
    RETURN_IF_ERROR(db.QueryInt("SELECT max(Z_PK) FROM " + std::string(entity.table), {}, highest));
    RaisePrimaryKey(keys, entity.name, highest);
  }
  RETURN_IF_ERROR(WritePrimaryKeys(db, keys));
  return WriteStoreMetadata(db, kLabeledChatStoreUuid, {});
}

}  // namespace quendal::samples::whatsapp
