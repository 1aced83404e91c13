#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sqlite/BatchWriter.h"
#include "whatsapp/merge/android/SideTables.h"
#include "whatsapp/merge/android/WhatsappStandardData.h"

namespace quendal {

// The writing side of the merge into Android. Every step writes to the transfer, within the
// transaction that its caller has opened.
class MergeDataMangerToAndroid {
 public:
  using WAChat = WhatsappStandardAndroid::WAChat;

  explicit MergeDataMangerToAndroid(WhatsappStandardAndroid::AndroidData& data);

  // Appends the messages that were just read for `chat`, with their side rows, and forgets them.
  [[nodiscard]] int MergeMsgInfo(const WAChat& chat);
  void ClearMessageData() { data_.messages_.clear(); }

  // After the last chat's messages, in this order.
  [[nodiscard]] int MergJid();
  [[nodiscard]] int MergeJidMap();
  [[nodiscard]] int MergeChat();
  [[nodiscard]] int MergeGroupMember();
  [[nodiscard]] int MergeCall();
  [[nodiscard]] int MergeLabel();

  // Sets `user` and `server` from a jid's text.
  static void DealMemberNumber(std::string_view jid, Row& row);

  // The new id of a user's primary device; 0 when that is not among the jids.
  int64_t GetDeviceStr(int64_t user_jid_row_id) const;

  // Not part of a merge (Utilities.cpp): gives a message a disappearing-messages timer.
  [[nodiscard]] int ConvertLimit(int64_t message_row_id, std::string_view duration);

 private:
  // MergeMessages.cpp
  int MergeMsg();

  // MergeJids.cpp. Every step that may carry a further jid ends by appending it.
  int AppendNewJids();
  int AppendJidPairs();

  // MergeMembers.cpp
  int MergeGroupParticipantUser();
  int MergeGroupParticipantDevice();
  int DeleteDevicesOfQuitMembers();

  // MergeCalls.cpp
  int MergeCallLog();
  int AppendCall(const ResultRow& source, TableWriter& calls);
  int MergeCallMsg();
  int MergeCallLogParticipant();

  // MergeLabels.cpp
  int MergeLabels();
  int MergeLabeledJid();

  WhatsappStandardAndroid::AndroidData& data_;
  SQLite3Wrapper& backup_;
  SQLite3Wrapper& transfer_;
  BatchWriter messages_;
  std::vector<WhatsappStandardAndroid::SideTableCopier> side_tables_;
};

}  // namespace quendal
