// The backup's messages, a chat at a time: those that the transfer lacks follow its own.

#include <algorithm>
#include <tuple>
#include <utility>

#include "common/Unicode.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/MessageColumns.h"
#include "whatsapp/ios/reader/IosKinds.h"
#include "whatsapp/merge/ios/MergeDataManger.h"
#include "whatsapp/merge/ios/ParseMergeData.h"
#include "whatsapp/merge/ios/PhoneQueries.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;

// Without what has to be renumbered.
WAMessage MessageOf(const ResultRow& row) {
  return {
      .backup_key = row["Z_PK"].Int(),
      .flags = row["ZFLAGS"].Int(),
      .group_event_type = row["ZGROUPEVENTTYPE"].Int(),
      .type = row["ZMESSAGETYPE"].Int(),
      .status = row["ZMESSAGESTATUS"].Int(),
      .date = row["ZMESSAGEDATE"].AsReal(),
      .sent_date = row["ZSENTDATE"].AsReal(),
      .is_starred = row["ZSTARRED"].Int() != 0,
      .is_from_me = row["ZISFROMME"].Int() == 1,
      .stanza_id = row["ZSTANZAID"].Text(),
      .text = ValidUtf8(row["ZTEXT"].TextView()),  // As the transfer holds it, for the twin test.
      .to_jid = row["ZTOJID"].Text(),
      .from_jid = row["ZFROMJID"].Text(),
      .media_section_id = row["ZMEDIASECTIONID"].Text()};
}

int64_t FindGroupMemberNum(const MemberIndex& members, int64_t chat, std::string_view jid) {
  const auto group = members.find(chat);
  return jid.empty() || group == members.end() ? kNoKey : KeyIn(group->second, jid);
}

// ZPARENTMESSAGE follows later, since the parent may be in a chat that is still to come.
void SetMessage(const WAMessage& message, Row& row) {
  SetObjectColumns(row, kEntityMessage, message.key);
  ios_message::SetFixedColumns(row);
  row.Set("ZFLAGS", message.flags);
  row.Set("ZGROUPEVENTTYPE", message.group_event_type);
  row.Set("ZMESSAGETYPE", message.type);
  row.Set("ZSORT", message.sort);
  row.Set("ZSTANZAID", message.stanza_id);
  row.Set("ZMESSAGEDATE", message.date);
  row.Set("ZCHATSESSION", message.chat);
  row.Set("ZISFROMME", message.is_from_me);
  row.Set("ZMESSAGESTATUS", message.status);
  row.Set("ZTEXT", message.text);
  row.Set("ZSENTDATE", message.sent_date);
  row.Set("ZTOJID", message.to_jid);
  row.Set("ZFROMJID", message.from_jid);
  row.Set("ZLASTSESSION", NullIfZero(message.last_session));
  row.Set("ZSTARRED", NullIfZero(message.is_starred));
  row.Set("ZMEDIASECTIONID", message.media_section_id);
  row.Set("ZGROUPMEMBER", NullIfZero(message.group_member));
  row.Set("ZMEDIAITEM", NullIfZero(message.media_item));
}

}  // namespace

int ParseMergeData::GetWAMessage(const MemberIndex& members, WAChat& chat) {
  if (!std::exchange(has_places_, true)) {
    RETURN_IF_ERROR(held_.Load());
    RETURN_IF_ERROR(FindPlaces());
  }
  TakePlacesOf(chat);
  data_.messages_.reserve(chat_places_.size());

  PreparedQuery query(store_.backup, kMessageQuery);
  for (Place& place : chat_places_) {
    RETURN_IF_ERROR(query.FirstRow({place.backup_key}, [&](const ResultRow& row) {
      return TakeMessage(row, members, chat, place.twin);
    }));
  }
  return data_.messages_.empty() ? kOk : AppendToChat(chat);
}

// One pass serves every chat: without an index, a query for each would read the table each time.
// Only a chat that the transfer holds can hold a twin, and only there do stanza ids count.
int ParseMergeData::FindPlaces() {
  std::unordered_set<int64_t> held_chats;
  for (const auto& [jid, chat] : data_.chats_) {
    if (!chat.is_new) held_chats.insert(chat.backup_keys.begin(), chat.backup_keys.end());
  }
  const auto note = [&](const ResultRow& row) {
    const int64_t chat = row["ZCHATSESSION"].Int();
    const size_t stanza_hash =
        held_chats.contains(chat) ? StringHash()(row["ZSTANZAID"].TextView()) : 0;
    places_[chat].push_back({row["ZSORT"].Int(), row["Z_PK"].Int(), stanza_hash});
    if (const int64_t parent = row["ZPARENTMESSAGE"].Int(); parent != kNoKey) {
      parent_keys_[parent] = kNoKey;
    }
  };
  return store_.backup.ForEachRow(kMessagePlaces, note);
}

void ParseMergeData::TakePlacesOf(const WAChat& chat) {
  chat_places_.clear();
  for (const int64_t backup_key : chat.backup_keys) {
    const std::vector<Place> places = std::move(places_[backup_key]);
    chat_places_.insert(chat_places_.end(), places.begin(), places.end());
  }
  std::ranges::sort(chat_places_);
  messages_in_chats_ += std::ssize(chat_places_);

  repeated_stanzas_.clear();
  if (chat.is_new) return;
  std::vector<size_t> hashes(chat_places_.size());
  std::ranges::transform(chat_places_, hashes.begin(), &Place::stanza_hash);
  std::ranges::sort(hashes);
  for (auto same = hashes.begin(); (same = std::adjacent_find(same, hashes.end())) != hashes.end();
       ++same) {
    repeated_stanzas_.insert(*same);
  }
}

int ParseMergeData::TakeMessage(const ResultRow& row, const MemberIndex& members,
                                const WAChat& chat, int64_t& twin) {
  WAMessage message = MessageOf(row);
  message.chat = chat.key;
  HeldMessages::Twin held;
  if (!chat.is_new) {
    const HeldMessages::Sighting sighting = {
        .sender = row["ZMEMBERJID"].TextView(),
        .is_key_repeated = !repeated_stanzas_.empty() &&
                           repeated_stanzas_.contains(StringHash()(message.stanza_id))};
    RETURN_IF_ERROR(held_.FindTwin(message, sighting, held));
  }
  twin = held.key;
  message.key = twin != kNoKey ? twin : store_.NextKey(kEntityMessage);
  if (const auto as_parent = parent_keys_.find(message.backup_key);
      as_parent != parent_keys_.end()) {
    as_parent->second = message.key;
  }
  if (twin == kNoKey || held.member == kNoKey) {
    message.group_member = FindGroupMemberNum(members, chat.key, row["ZMEMBERJID"].TextView());
  }
  if (twin != kNoKey) return CompleteTwin(message, held);

  if (const int64_t parent = row["ZPARENTMESSAGE"].Int(); parent != kNoKey) {
    children_.push_back({message.key, parent});
  }
  data_.InsertWAMessage(std::move(message));
  return kOk;
}

// The phone's row is the original, and the held one stays where quotes, its chat and its media
// items point: it takes what the phone's holds and a round trip dropped. That is the member that
// sent it or whom an event names, a star, which is the user's, and an event's direction and form
// (a contact's timer change comes back as the owner's group event). A text stays as the transfer
// holds it, as it may be an edit.
int ParseMergeData::CompleteTwin(const WAMessage& message, const HeldMessages::Twin& held) {
  HeldMessages::Twin completed = held;
  if (ios_reader::IsKindedByGroupEvent(held.type) &&
      ios_reader::IsKindedByGroupEvent(message.type)) {
    completed.type = message.type;
    completed.group_event = message.group_event_type;
    completed.is_from_me = message.is_from_me;
  }
  if (completed.member == kNoKey) completed.member = message.group_member;
  if (message.is_starred) RETURN_IF_ERROR(StarTwin(held.key));
  if (std::tie(completed.type, completed.group_event, completed.is_from_me, completed.member) ==
      std::tie(held.type, held.group_event, held.is_from_me, held.member)) {
    return kOk;
  }
  return held_.Rewrite(completed, message.from_jid, message.to_jid);
}

int ParseMergeData::StarTwin(int64_t twin) {
  return store_.transfer.Execute(
      "UPDATE ZWAMESSAGE SET ZSTARRED = 1 WHERE Z_PK = ? AND ifnull(ZSTARRED, 0) = 0", {twin},
      kErrorQuery);
}

// Places the loaded messages after those that the chat has, whatever their dates.
int ParseMergeData::AppendToChat(WAChat& chat) {
  int64_t sort = held_.EndOf(chat.key).last_sort;
  for (WAMessage& message : data_.messages_) message.sort = ++sort;

  WAMessage& last = data_.messages_.back();
  last.last_session = chat.key;
  chat.last_message = last.key;
  chat.last_message_date = last.date;
  chat.message_counter += std::ssize(data_.messages_);
  if (chat.is_new) return kOk;
  RETURN_IF_ERROR(UpdateMessageLastValue(chat));
  return UpdateChatValue(chat);
}

int ParseMergeData::UpdateMessageLastValue(const WAChat& chat) {
  PreparedQuery clear(store_.transfer, "UPDATE ZWAMESSAGE SET ZLASTSESSION = NULL WHERE Z_PK = ?");
  for (const int64_t key : held_.EndOf(chat.key).marked_as_last) {
    RETURN_IF_ERROR(clear.Execute({key}, kErrorQuery));
  }
  return kOk;
}

int ParseMergeData::FinishMessages() {
  data_.left_out_.Add("messages in no chat", data_.backup_message_count_ - messages_in_chats_);
  PreparedQuery link(store_.transfer, "UPDATE ZWAMESSAGE SET ZPARENTMESSAGE = ? WHERE Z_PK = ?");
  for (const Child& child : children_) {
    const int64_t parent = KeyIn(parent_keys_, child.parent_backup_key);
    if (parent != kNoKey) RETURN_IF_ERROR(link.Execute({parent, child.key}, kErrorQuery));
  }
  return kOk;
}

int MergeDataManger::MergeMessage() {
  return data_.chat_store_.Append(kEntityMessage, data_.messages_, SetMessage);
}

}  // namespace quendal
