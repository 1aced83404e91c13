#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backup/Manifest.h"
#include "sqlite/RowIndex.h"
#include "sqlite/TableWriter.h"
#include "whatsapp/merge/ios/HeldMessages.h"
#include "whatsapp/merge/ios/PhoneQueries.h"
#include "whatsapp/merge/ios/WhatsappStandardData.h"

namespace quendal {

// The reading side of the merge into iOS: matches the backup's rows with the transfer's, and gives
// a new key to each that the transfer lacks. It adds no row, but updates those that are there.
class ParseMergeData {
 public:
  using MemberIndex = WhatsappStandardIOS::MemberIndex;
  using WAChat = WhatsappStandardIOS::WAChat;

  explicit ParseMergeData(WhatsappStandardIOS::IosData& data)
      : data_(data), store_(data.chat_store_) {}

  // Once each, in this order.
  [[nodiscard]] int GetChat();
  [[nodiscard]] int GetGroupInfo();
  [[nodiscard]] int GetGroupMember();
  [[nodiscard]] int GetFileProture();

  // Loads the messages to be copied into a chat, and makes the last of them the chat's last.
  [[nodiscard]] int GetWAMessage(const MemberIndex& members, WAChat& chat);

  // Loads the media items of those messages, and lists the files of all the chat's messages.
  [[nodiscard]] int GetMedia();

  // Once every chat is written: links the copied messages to their parents.
  [[nodiscard]] int FinishMessages();

  // Not part of a merge (MessageInfos.cpp): loads the receipts of the messages to be copied.
  [[nodiscard]] int GetWAMessageInfo();

 private:
  using WAGroupMember = WhatsappStandardIOS::WAGroupMember;
  using Members = std::vector<WAGroupMember>;
  using MembersByChat = std::unordered_map<int64_t, Members>;

  // Where a message of the backup stands in its chat.
  struct Place {
    int64_t sort;
    int64_t backup_key;
    int64_t backup_chat;
    size_t stanza_hash;         // Of its stanza id, which the chat may hold more than once.
    uint64_t twin_key_in_chat;  // What finds its twin in the chat.
    int64_t twin = WhatsappStandardIOS::kNoKey;       // The held message that it is, once known,
    int64_t twin_item = WhatsappStandardIOS::kNoKey;  // and that one's media item,
    int64_t type = 0;                                 // and its own ZMESSAGETYPE.

    auto operator<=>(const Place&) const = default;
  };

  // A message of the phone as its row is read, before it is placed.
  struct PhoneMessage {
    WhatsappStandardIOS::WAMessage message;  // With its backup key.
    int64_t parent_backup_key;
    std::string sender;  // The jid of its group member, if any.
  };

  // A copied message that has a parent.
  struct Child {
    int64_t key;
    int64_t parent_backup_key;
  };

  // The phone's messages of a chat whose rows are read at once: as many as keep what is read for
  // them, and the held notes that may be their twins', within the processor's nearer caches. A twin
  // rewrites its held row after the page is read.
  static constexpr size_t kPage = 256;
  std::span<Place> PageOfPlaces(size_t first) {
    return std::span(chat_places_)
        .subspan(first)
        .first(std::min(kPage, chat_places_.size() - first));
  }

  // Chats.cpp
  int SearchTransferDbOfChat();
  int SearchBackupDbOfChat();
  int KeepPhoneState(WAChat& held, const WAChat& phone);
  int UpdateChatValue(const WAChat& chat);

  // Groups.cpp
  int SearchBackupDbOfGroupMember(MembersByChat& members);
  int SearchCommonGroupMember(MembersByChat& backup);
  int UpdateGroupMemberActive(const Members& in_transfer, const Members& in_backup);
  void AddMembers(const WAChat& group, const Members& in_transfer, Members in_backup);

  // ProfilePictures.cpp
  int SearchTransferFileProture(StringSet& jids);
  int SearchBackupFileProture(const StringSet& jids);

  // Messages.cpp
  int FindPlaces();
  void TakePlacesOf(const WAChat& chat);
  int ReadPhoneMessages(const WAChat& chat, std::span<const Place> page);
  int TakeMessage(PhoneMessage& phone, const MemberIndex& members, const WAChat& chat,
                  Place& place);
  int CompleteTwin(WhatsappStandardIOS::WAMessage&& message,
                   const WhatsappStandardIOS::HeldTwin& held, bool is_sender_unknown);
  int FinishChat(WAChat& chat);
  int MarkLastMessage(const WAChat& chat, const WhatsappStandardIOS::HeldMessages::ChatEnd& end,
                      bool is_copy_newest);

  // Media.cpp
  int TakeMedia(const ResultRow& row, WhatsappStandardIOS::WAMessage* copy, const Place& place);
  int CopyMedium(const ResultRow& row, int64_t message, int64_t& key);
  void AddCopyOfMedium(const ResultRow& row, int64_t message, int64_t& key);
  int CompleteTwinMedium(const ResultRow& row, const Place& place);
  int GiveTwinMedium(const ResultRow& row, const Place& place);
  int FindBackupFile(std::string_view local_path, std::string& file);

  // DataItems.cpp
  int CopyDataItems(const Place& place, int64_t copy);
  int CompleteTwinDataItems(const Place& place);
  int InsertDataItems(std::span<const RowIndex::Entry> phone, int64_t message);
  int IsSameDataItem(int64_t phone, int64_t held, bool& is_same);
  int SearchBackupMediaInfo(std::string_view local_path);

  WhatsappStandardIOS::IosData& data_;
  WhatsappStandardIOS::StorePair& store_;
  WhatsappStandardIOS::HeldMessages held_{store_};
  ManifestIndex manifest_{data_.manifest_};

  bool has_places_ = false;
  std::unordered_map<int64_t, std::vector<Place>> places_;  // By backup key of the chat.
  std::vector<Place> chat_places_;                          // Of the chat in hand.
  std::vector<int64_t> twin_keys_;                          // Of the page in hand,
  std::vector<int64_t> page_keys_;                          // its backup keys in a chat,
  std::vector<PhoneMessage> phone_messages_;                // and its rows, by backup key.
  std::unordered_set<size_t> repeated_stanzas_;             // Of the chat in hand, by hash.
  int64_t messages_in_chats_ = 0;
  WhatsappStandardIOS::KeyMap parent_keys_;  // kNoKey until the parent's turn has come.
  std::vector<Child> children_;
  RowIndex media_by_message_;
  // Prepared once for every chat, from the texts that set-up makes: the phone's messages in a range
  // of keys, and a media item by key.
  std::optional<PreparedQuery> phone_message_;
  std::optional<PreparedQuery> phone_medium_;
  // The data items of copies and twins, read alike on either side (PhoneQueries.h). The transfer
  // has every column.
  PreparedQuery all_phone_data_items_{store_.backup, WhatsappStandardIOS::kDataItemOwners};
  PreparedQuery all_held_data_items_{store_.transfer, WhatsappStandardIOS::kDataItemOwners};
  PreparedQuery phone_data_item_{store_.backup, data_.data_item_query_};
  PreparedQuery held_data_item_{store_.transfer,
                                Concat("SELECT ", WhatsappStandardIOS::kDataItemColumns,
                                       " FROM ZWAMESSAGEDATAITEM WHERE Z_PK = ?")};
  PreparedQuery drop_data_item_{store_.transfer, "DELETE FROM ZWAMESSAGEDATAITEM WHERE Z_PK = ?"};
  RowIndex phone_data_items_;  // By backup key of their message.
  RowIndex held_data_items_;   // By key of their message, as the transfer held them.
  TableWriter data_item_writer_{store_.transfer, "ZWAMESSAGEDATAITEM"};
};

}  // namespace quendal
