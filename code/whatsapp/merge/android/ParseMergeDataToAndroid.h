#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/Bytes.h"
#include "whatsapp/merge/android/HeldMessages.h"
#include "whatsapp/merge/android/TwinRow.h"
#include "whatsapp/merge/android/WhatsappStandardData.h"

namespace quendal {

// The reading side of the merge into Android: matches the backup's rows with the transfer's, and
// gives a new id to each that the transfer lacks. It writes to neither database, but for what a
// message that the transfer holds already takes from its twin on the phone (TwinRow.h).
class ParseMergeDataToAndroid {
 public:
  using WAChat = WhatsappStandardAndroid::WAChat;
  using WAGroupMember = WhatsappStandardAndroid::WAGroupMember;
  using WAMessage = WhatsappStandardAndroid::WAMessage;

  static constexpr int kNotCopied = -1;

  explicit ParseMergeDataToAndroid(WhatsappStandardAndroid::AndroidData& data);

  // Once each, in this order.
  [[nodiscard]] int GetJid();
  [[nodiscard]] int GetChat();
  [[nodiscard]] int GetGroupMember();

  // Loads the messages to be copied into a chat, and notes its newest message.
  [[nodiscard]] int GetMsg(WAChat& chat);

  // After the last chat: writes the twins' message rows that wait still.
  [[nodiscard]] int WriteTwins();

  // After the last chat: counts as left out the backup's messages that lie in none of the chats.
  [[nodiscard]] int CountMessagesOfOtherChats();

  // Sets a message's kinds. Returns 0, or kNotCopied for a type that the merge leaves behind.
  static int GetMsgByType(WAMessage& message);

  // Not part of a merge (Utilities.cpp).
  static int SearchTransferChatList() { return kOk; }
  [[nodiscard]] int GetCallLog();           // Reads the backup's calls and keeps nothing.
  int ParseMessagesMedia(ByteView record);  // Lists the file that a Java media record names.
  static Bytes PackFloatToBytes(float value, bool big_endian);
  static void EraseAllSubString(std::string& text, std::string_view pattern);

 private:
  using Members = std::vector<WAGroupMember>;
  using MembersByGroup = std::unordered_map<int64_t, Members>;

  // Where a message of the backup stands in its chat.
  struct Place {
    int64_t sort_id;
    int64_t old_id;
    size_t key_hash;  // Of its key id.
    int64_t chat;     // The old id of its chat.

    auto operator<=>(const Place&) const = default;
  };

  // A message of the backup, as read.
  struct PhoneMessage {
    int64_t old_id;
    WAMessage message;
    int64_t old_sender;  // The backup's id of its sender.
  };

  // ParseChats.cpp
  int SearchTransferJid();
  int SearchBackupJid();
  int SearchTransferChat();
  int SearchBackupChat();
  void MatchOrAppendChat(const ResultRow& row);

  // ParseMembers.cpp
  int SearchTransferGroupMember(MembersByGroup& members);
  int SearchBackupGroupMember(MembersByGroup& members, bool& has_table);
  void SearchGroupMemberByUserTable(const WAChat& group, MembersByGroup& transfer,
                                    MembersByGroup& backup);

  // ParseMessages.cpp
  int GetMsgOfMessage(WAChat& chat);
  int FindPlaces();
  int ReadPage(std::span<const Place> page);
  int TakeMessage(WAMessage message, int64_t old_sender, WAChat& chat);
  int TakeTwin(WAMessage& message, int64_t old_sender,
               const WhatsappStandardAndroid::HeldTwin& held, bool is_of_copied_type, WAChat& chat);

  WhatsappStandardAndroid::AndroidData& data_;
  PreparedQuery message_query_;
  WhatsappStandardAndroid::HeldMessages held_;
  WhatsappStandardAndroid::TwinRow twin_row_;
  std::unordered_map<int64_t, std::vector<Place>> places_;  // By old id of the chat.
  bool has_places_ = false;
  std::vector<PhoneMessage> page_;  // By old id.
  WhatsappStandardAndroid::ChatKeys chat_keys_;
  int64_t messages_read_ = 0;
  std::unordered_set<int64_t> hidden_chats_;  // Old ids of the backup's.
  int64_t messages_read_of_hidden_chats_ = 0;
};

}  // namespace quendal
