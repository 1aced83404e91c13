/*
 * Gathers the records of a merge in memory and gives each of the three stores the tables that it
 * adds rows to. Records found by name or jid go into maps, in which the first of a name stays;
 * those with keys go into lists whose keys must rise. An insert returns false for a record that it
 * does not take, and reports nothing else.
 */
#include "whatsapp/merge/ios/WhatsappStandardData.h"

#include <utility>

#include "whatsapp/ios/CallStoreSchema.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/LabelStoreSchema.h"

namespace quendal::WhatsappStandardIOS {
namespace {

// A table has to stand here before LastKey or NextKey is asked for it: ReadLastKeys fills the map
// of keys from these entries, and `at()` throws for an entity that is not in it.
constexpr StorePair::Table kChatTables[] = {
    {kEntityChatSession, "Get Last Chat ID Failed!!!"},
    {kEntityGroupInfo, "Get Last GroupInfo ID Failed!!!"},
    {kEntityGroupMember, "Get Last GroupMember ID Failed!!!"},
    {kEntityMessage, "Get Last Message ID Failed!!!"},
    {kEntityMediaItem, "Get Last Media ID Failed!!!"},
    {kEntityMessageDataItem, "Get Last MessageDataItem ID Failed!!!"},
    {kEntityMessageInfo, "Get Last MessageInfo ID Failed!!!"},
    {kEntityProfilePictureItem, "Get Last FilePicture ID Failed!!!"},
};

constexpr StorePair::Table kLabelTables[] = {
    {kEntityLabel, "Get Last SMB Label Failed!!!"},
    {kEntityLabelProxy, "Get Last SMB Labeled Entity Proxy Failed!!!"},
};

constexpr StorePair::Table kCallTables[] = {
    {kEntityAggregateCall, "Get Last Aggregate Call Event Failed!!!"},
    {kEntityCall, "Get Last CD Call Event Failed!!!"},
    {kEntityCallParticipant, "Get Last Call Event Participant Failed!!!"},
};

// `name` is a copy because it is taken from the record that is moved.
bool InsertByName(auto& records, std::string name, auto& record) {
  // Where the name is taken, try_emplace moves nothing and gives false, so the earlier record
  // stays as it was.
  return !name.empty() && records.try_emplace(std::move(name), std::move(record)).second;
}

bool InsertInOrder(auto& records, auto& record) {
  // Keys must rise strictly, though gaps are fine: after 7, both 7 and 5 are refused and 9 is
  // taken. kNoKey is refused even as the first.
  if (record.key == kNoKey || (!records.empty() && record.key <= records.back().key)) return false;
  records.push_back(std::move(record));
  return true;
}

// Points into the map itself, or is null for an unknown name; a const map gives a pointer to
// const.
auto* FindByName(auto& records, std::string_view name) {
  const auto entry = records.find(name);
  return entry != records.end() ? &entry->second : nullptr;
}

}  // namespace

// Each store keeps only a span of its table list, which is static and so outlives it.
IosData::IosData()
    : chat_store_(kChatTables), label_store_(kLabelTables), call_store_(kCallTables) {}

bool IosData::InsertWAPrimaryKey(WAPrimaryKey primary_key) {
  return InsertByName(primary_keys_, primary_key.name, primary_key);
}

bool IosData::InsertWAChat(WAChat chat) { return InsertByName(chats_, chat.jid, chat); }

bool IosData::InsertWAProFilePicture(WAProFilePicture picture) {
  return InsertByName(profile_pictures_, picture.jid, picture);
}

bool IosData::InsertWAGroupInfo(WAGroupInfo info) { return InsertInOrder(group_infos_, info); }

bool IosData::InsertWAGroupMember(WAGroupMember member) {
  return InsertInOrder(group_members_, member);
}

// Moved from only when it is taken: a refused message is still whole in the caller's hands.
bool IosData::InsertWAMessage(WAMessage&& message) { return InsertInOrder(messages_, message); }

bool IosData::InsertWAMedia(WAMedia&& media) { return InsertInOrder(media_items_, media); }

bool IosData::InsertWAMessageInfo(WAMessageInfo info) {
  return InsertInOrder(message_infos_, info);
}

bool IosData::InsertCallBackInfo(CallBackInfo file) {
  // The device path is the sole condition; a second record with the same path is added as well.
  if (file.device_path.empty()) return false;
  media_files_.push_back(std::move(file));
  return true;
}

const WAPrimaryKey* IosData::FindPrimaryKeyPtr(std::string_view name) const {
  return FindByName(primary_keys_, name);
}

WAChat* IosData::FindChatInfo(std::string_view jid) { return FindByName(chats_, jid); }

// An unknown jid gives kNoKey, so the caller has no pointer to test.
int64_t IosData::GetNewChatId(std::string_view jid) const {
  const WAChat* chat = FindByName(chats_, jid);
  return chat != nullptr ? chat->key : kNoKey;
}

}  // namespace quendal::WhatsappStandardIOS
