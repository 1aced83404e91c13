#include "whatsapp/merge/android/WhatsappStandardData.h"

#include <algorithm>
#include <utility>

namespace quendal::WhatsappStandardAndroid {
namespace {

auto* FindIn(auto& map, const auto& key) {
  const auto entry = map.find(key);
  return entry != map.end() ? &entry->second : nullptr;
}

int64_t IdIn(const auto& map, const auto& key) {
  const int64_t* id = FindIn(map, key);
  return id != nullptr ? *id : kNoId;
}

}  // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): try_emplace moves it in.
bool AndroidData::InsertWAChat(WAChat chat) {
  if (chat.jid.empty()) return false;
  const auto [entry, is_new] = chats_.try_emplace(std::string(chat.jid), std::move(chat));
  if (is_new) chats_by_jid_row_id_.try_emplace(entry->second.jid_row_id, &entry->second);
  return is_new;
}

bool AndroidData::InsertWAMemberInfo(WAMemberInfo jid) {
  if (jid.raw_string.empty() || jids_.contains(jid.new_id)) return false;
  jid_ids_by_text_.try_emplace(jid.raw_string, jid.new_id);
  if (jid.old_id != kNoId) jid_ids_by_old_id_.try_emplace(jid.old_id, jid.new_id);
  jids_.emplace(jid.new_id, std::move(jid));
  return true;
}

bool AndroidData::InsertWAGroupMember(const WAGroupMember& member) {
  if (member.user_jid_row_id == kNoId) return false;
  group_members_.push_back(member);
  return true;
}

bool AndroidData::InsertWAMessage(WAMessage message) {
  const bool is_in_order = messages_.empty() || message.new_id > messages_.back().new_id;
  if (message.new_id == kNoId || !is_in_order) return false;
  messages_.push_back(std::move(message));
  return true;
}

bool AndroidData::InsertCallBackInfo(std::string_view path) {
  if (path.empty()) return false;
  media_list_.emplace_back(path);
  return true;
}

void AndroidData::InsertWACallLog(int64_t old_call_id, int64_t new_message_id) {
  call_logs_[old_call_id].message_ids.push_back(new_message_id);
}

int64_t AndroidData::MatchOrAppendJid(WAMemberInfo jid) {
  if (const int64_t match = GetNewJidFromText(jid.raw_string); match != kNoId) {
    jids_.at(match).old_id = jid.old_id;
    if (jid.old_id != kNoId) jid_ids_by_old_id_.try_emplace(jid.old_id, match);
    return match;
  }
  jid.new_id = ++last_jid_id_;
  jid.is_new = true;
  return InsertWAMemberInfo(std::move(jid)) ? last_jid_id_ : kNoId;
}

void AndroidData::DeferJid(WAMemberInfo jid) {
  if (jid.old_id != kNoId) deferred_jids_.emplace(jid.old_id, std::move(jid));
}

int64_t AndroidData::CarryJid(int64_t old_id) {
  if (const int64_t new_id = GetNewJidFromOldJid(old_id); new_id != kNoId) return new_id;
  const auto deferred = deferred_jids_.extract(old_id);
  return deferred ? MatchOrAppendJid(std::move(deferred.mapped())) : kNoId;
}

const WAMemberInfo* AndroidData::FindUserInfo(std::string_view raw_string) const {
  return FindUserInfoFromNewId(GetNewJidFromText(raw_string));
}

const WAMemberInfo* AndroidData::FindUserInfoFromOldId(int64_t old_id) const {
  return FindUserInfoFromNewId(GetNewJidFromOldJid(old_id));
}

const WAMemberInfo* AndroidData::FindUserInfoFromNewId(int64_t new_id) const {
  return new_id != kNoId ? FindIn(jids_, new_id) : nullptr;
}

int64_t AndroidData::GetNewJidFromText(std::string_view raw_string) const {
  return IdIn(jid_ids_by_text_, raw_string);
}

int64_t AndroidData::GetNewJidFromOldJid(int64_t old_id) const {
  return IdIn(jid_ids_by_old_id_, old_id);
}

int64_t AndroidData::GetOldJidFromNewJid(int64_t new_id) const {
  const WAMemberInfo* jid = FindUserInfoFromNewId(new_id);
  return jid != nullptr ? jid->old_id : kNoId;
}

std::string AndroidData::GetJidStringFromJIdId(int64_t new_id) const {
  const WAMemberInfo* jid = FindUserInfoFromNewId(new_id);
  return jid != nullptr ? jid->raw_string : std::string();
}

int64_t AndroidData::GetLabelIdFromOldId(int64_t old_id) const { return IdIn(label_ids_, old_id); }

const WAMessage* AndroidData::FindMessagesInfo(std::string_view key_id) const {
  const auto message = std::ranges::find(messages_, key_id, &WAMessage::key_id);
  return message != messages_.end() ? &*message : nullptr;
}

std::string_view AndroidData::PersonOf(std::string_view jid) const {
  const std::string* linked = FindIn(jids_of_linked_ids_, jid);
  return linked != nullptr ? *linked : jid;
}

WAChat* AndroidData::FindChat(std::string_view jid) { return FindIn(chats_, jid); }

WAChat* AndroidData::FindChatOfJid(int64_t jid_row_id) {
  WAChat** chat = FindIn(chats_by_jid_row_id_, jid_row_id);
  return chat != nullptr ? *chat : nullptr;
}

}  // namespace quendal::WhatsappStandardAndroid
