// The backup's messages, a chat at a time: those that the transfer lacks follow its own.

#include <algorithm>
#include <span>
#include <tuple>
#include <utility>

#include "common/StringUtil.h"
#include "common/Unicode.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/reader/IosKinds.h"
#include "whatsapp/merge/KeyRuns.h"
#include "whatsapp/merge/TwinKey.h"
#include "whatsapp/merge/ios/MergeDataManger.h"
#include "whatsapp/merge/ios/ParseMergeData.h"
#include "whatsapp/merge/ios/PhoneQueries.h"
#include "whatsapp/merge/ios/Twins.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;

int64_t FindGroupMemberNum(const MemberIndex& members, int64_t chat, std::string_view jid) {
  const auto group = members.find(chat);
  return jid.empty() || group == members.end() ? kNoKey : KeyIn(group->second, jid);
}

// ZPARENTMESSAGE follows later, since the parent may be in a chat that is still to come.
int InsertCopy(PositionalWriter& messages, const WAMessage& message) {
  const PositionalWriter::Cell row[] = {
      {"Z_PK", message.key},
      {"Z_ENT", kEntityMessage.number},
      {"Z_OPT", kFirstVersion},
      {"ZFLAGS", message.flags},
      {"ZGROUPEVENTTYPE", message.group_event_type},
      {"ZMESSAGETYPE", message.type},
      {"ZSORT", message.sort},
      {"ZSTANZAID", message.stanza_id},
      {"ZMESSAGEDATE", message.date},
      {"ZCHATSESSION", message.chat},
      {"ZISFROMME", message.is_from_me},
      {"ZMESSAGESTATUS", message.status},
      {"ZTEXT", message.text},
      {"ZSENTDATE", message.sent_date},
      {"ZTOJID", message.to_jid},
      {"ZFROMJID", message.from_jid},
      {"ZLASTSESSION", NullIfZero(message.last_session)},
      {"ZSTARRED", NullIfZero(message.is_starred)},
      {"ZMEDIASECTIONID", message.media_section_id},
      {"ZGROUPMEMBER", NullIfZero(message.group_member)},
      {"ZMEDIAITEM", NullIfZero(message.media_item)},
      {"ZCHILDMESSAGESDELIVEREDCOUNT", message.delivered_children},
      {"ZCHILDMESSAGESPLAYEDCOUNT", message.played_children},
      {"ZCHILDMESSAGESREADCOUNT", message.read_children},
      {"ZDATAITEMVERSION", message.data_item_version},
      {"ZDOCID", message.doc_id},
      {"ZENCRETRYCOUNT", message.encryption_retries},
      {"ZFILTEREDRECIPIENTCOUNT", message.filtered_recipients},
      {"ZMESSAGEERRORSTATUS", message.error_status},
      {"ZSPOTLIGHTSTATUS", message.spotlight_status},
      {"ZPHASH", NullIfEmpty(message.phash)},
      {"ZPUSHNAME", NullIfEmpty(message.push_name)},
  };
  return messages.Insert(row);
}

}  // namespace

int ParseMergeData::GetWAMessage(const MemberIndex& members, WAChat& chat) {
  if (!std::exchange(has_places_, true)) {
    RETURN_IF_ERROR(held_.Load());
    RETURN_IF_ERROR(FindPlaces());
    phone_message_.emplace(store_.backup, data_.message_query_);
    phone_medium_.emplace(store_.backup, data_.media_query_);
  }
  TakePlacesOf(chat);
  data_.messages_.reserve(chat_places_.size());

  for (size_t first = 0; first < chat_places_.size(); first += kPage) {
    const std::span page = PageOfPlaces(first);
    if (!chat.is_new) {
      twin_keys_.clear();
      for (const Place& place : page) {
        twin_keys_.push_back(TwinKey(chat.key, place.twin_key_in_chat));
      }
      held_.FindCandidates(twin_keys_);
    }
    RETURN_IF_ERROR(ReadPhoneMessages(chat, page));
    for (Place& place : page) {
      const auto phone = std::ranges::lower_bound(
          phone_messages_, place.backup_key, {},
          [](const PhoneMessage& read) { return read.message.backup_key; });
      if (phone == phone_messages_.end() || phone->message.backup_key != place.backup_key) continue;
      RETURN_IF_ERROR(TakeMessage(*phone, members, chat, place));
    }
    RETURN_IF_ERROR(held_.FinishRewrites());
  }
  phone_messages_ = {};
  held_.ForgetCandidates();
  return FinishChat(chat);
}

// The rows of a page of the chat's messages, each run of them that lie together in one pass.
int ParseMergeData::ReadPhoneMessages(const WAChat& chat, std::span<const Place> page) {
  phone_messages_.clear();
  phone_messages_.reserve(page.size());
  for (const int64_t backup_chat : chat.backup_keys) {
    page_keys_.clear();
    for (const Place& place : page) {
      if (place.backup_chat == backup_chat) page_keys_.push_back(place.backup_key);
    }
    std::ranges::sort(page_keys_);
    RETURN_IF_ERROR(ForEachKeyRun(page_keys_, [&](std::span<const int64_t> run) {
      const SqlArguments range = {run.front(), run.back(), backup_chat};
      return phone_message_->ForEachRow(range, [&](const ResultRow& row) {
        const int64_t backup_key = row["Z_PK"].Int();
        if (!std::ranges::binary_search(run, backup_key)) return;
        PhoneMessage& phone = phone_messages_.emplace_back(
            PhoneMessage{.message = MessageOf(row),
                         .parent_backup_key = row["ZPARENTMESSAGE"].Int(),
                         .sender = row["ZMEMBERJID"].Text()});
        phone.message.backup_key = backup_key;
      });
    }));
  }
  // A phone's index may give a run's rows in another order than by key.
  const auto key = [](const PhoneMessage& read) { return read.message.backup_key; };
  if (!std::ranges::is_sorted(phone_messages_, {}, key)) {
    std::ranges::sort(phone_messages_, {}, key);
  }
  return kOk;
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
    const bool is_held = held_chats.contains(chat);
    const std::string_view stanza = row["ZSTANZAID"].TextView();
    places_[chat].push_back(
        {.sort = row["ZSORT"].Int(),
         .backup_key = row["Z_PK"].Int(),
         .backup_chat = chat,
         .stanza_hash = is_held ? StringHash()(stanza) : 0,
         // The second counts only where there is no stanza id.
         .twin_key_in_chat =
             is_held ? TwinKeyInChat(stanza,
                                     stanza.empty() ? SecondOf(row["ZMESSAGEDATE"].AsReal()) : 0)
                     : 0});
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

int ParseMergeData::TakeMessage(PhoneMessage& phone, const MemberIndex& members, const WAChat& chat,
                                Place& place) {
  WAMessage& message = phone.message;
  message.chat = chat.key;
  // As the transfer holds it, for the twin test.
  if (!IsValidUtf8(message.text)) message.text = ValidUtf8(message.text);
  message.group_member = FindGroupMemberNum(members, chat.key, phone.sender);
  HeldTwin held;
  if (!chat.is_new) {
    const HeldMessages::Sighting sighting = {
        .twin_key = TwinKey(chat.key, place.twin_key_in_chat),
        .sender = phone.sender,
        .is_key_repeated = !repeated_stanzas_.empty() &&
                           repeated_stanzas_.contains(StringHash()(message.stanza_id))};
    RETURN_IF_ERROR(held_.FindTwin(message, sighting, held));
  }
  place.twin = held.key;
  place.twin_item = held.key != kNoKey ? held.media_item : kNoKey;
  place.type = message.type;
  message.key = place.twin != kNoKey ? place.twin : store_.NextKey(kEntityMessage);
  if (const auto as_parent = parent_keys_.find(message.backup_key);
      as_parent != parent_keys_.end()) {
    as_parent->second = message.key;
  }
  if (held.key != kNoKey) {
    const bool is_sender_unknown = message.group_member == kNoKey && !phone.sender.empty();
    return CompleteTwin(std::move(message), held, is_sender_unknown);
  }

  if (phone.parent_backup_key != kNoKey) {
    children_.push_back({message.key, phone.parent_backup_key});
  }
  data_.InsertWAMessage(std::move(message));
  return kOk;
}

// The held row stays where quotes, its chat and its media items point, and takes what the twin
// rule gives it of the phone's.
int ParseMergeData::CompleteTwin(WAMessage&& message, const HeldTwin& held,
                                 bool is_sender_unknown) {
  const bool keeps_held_text = KeepsHeldText(held, message.text);
  if (keeps_held_text) data_.left_out_.Add(kOtherTexts);
  MakeTwinMessage(held, message, is_sender_unknown);
  held_.EndOf(message.chat).Retime(message);
  return held_.Rewrite(std::move(message), keeps_held_text);
}

// Places the loaded messages after those that the chat has, whatever their dates. The newest
// message of all becomes the chat's last, as the chat list shows and orders it.
int ParseMergeData::FinishChat(WAChat& chat) {
  HeldMessages::ChatEnd& end = held_.EndOf(chat.key);
  end.ReviseNewest();
  int64_t sort = end.last_sort;
  for (WAMessage& message : data_.messages_) {
    message.sort = ++sort;
    end.Consider(message);
  }
  if (end.newest == kNoKey) return kOk;
  const bool is_copy_newest = !data_.messages_.empty() && end.newest >= data_.messages_[0].key;
  if (is_copy_newest) {
    std::ranges::find(data_.messages_, end.newest, &WAMessage::key)->last_session = chat.key;
  }
  const bool is_changed = !data_.messages_.empty() || chat.last_message != end.newest ||
                          chat.last_message_date != end.newest_date;
  chat.last_message = end.newest;
  chat.last_message_date = end.newest_date;
  chat.message_counter += std::ssize(data_.messages_);
  if (chat.is_new || !is_changed) return kOk;
  RETURN_IF_ERROR(MarkLastMessage(chat, end, is_copy_newest));
  return UpdateChatValue(chat);
}

// Only the chat's last message is marked as such.
int ParseMergeData::MarkLastMessage(const WAChat& chat, const HeldMessages::ChatEnd& end,
                                    bool is_copy_newest) {
  PreparedQuery mark(store_.transfer, "UPDATE ZWAMESSAGE SET ZLASTSESSION = ? WHERE Z_PK = ?");
  for (const int64_t key : end.marked_as_last) {
    if (key != end.newest) RETURN_IF_ERROR(mark.Execute({nullptr, key}, kErrorQuery));
  }
  if (is_copy_newest ||
      std::ranges::find(end.marked_as_last, end.newest) != end.marked_as_last.end()) {
    return kOk;
  }
  return mark.Execute({chat.key, end.newest}, kErrorQuery);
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
  for (const WAMessage& message : data_.messages_) {
    RETURN_IF_ERROR(InsertCopy(messages_, message));
  }
  data_.messages_.clear();
  return kOk;
}

}  // namespace quendal
