#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "sqlite/PositionalWriter.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/merge/ios/WhatsappStandardData.h"

namespace quendal {

// The writing side of the merge into iOS. Every step writes to the transfer, within the
// transaction of its store.
class MergeDataManger {
 public:
  explicit MergeDataManger(WhatsappStandardIOS::IosData& data)
      : data_(data),
        messages_(data.chat_store_.transfer, kEntityMessage.table),
        media_(data.chat_store_.transfer, kEntityMediaItem.table) {}

  // Each appends the records that the reading side has collected, and forgets them.
  [[nodiscard]] int MergeGroupInfo();
  [[nodiscard]] int MergeGroupMember();
  [[nodiscard]] int MergeProFilePicture();
  [[nodiscard]] int MergeMessage();
  [[nodiscard]] int MergeMedia();
  [[nodiscard]] int MergeChat();  // Last: the steps before it complete the chats, and look them up.

  // The label store, in this order.
  [[nodiscard]] int MergeSMBLabel();
  [[nodiscard]] int MergeSMBLabeledEntityProxy();
  [[nodiscard]] int Merge1Labels();

  // The call store, in this order.
  [[nodiscard]] int MergeAggregateCallEvent();
  [[nodiscard]] int MergeCDCallEvent();
  [[nodiscard]] int MergeCDCallEventParticipant();

  // Each raises the counters of one store over the keys in it.
  [[nodiscard]] int UpdatePrimaryKeyValue() { return UpdatePrimaryKeysOf(data_.chat_store_); }
  [[nodiscard]] int UpdateLabelsPrimaryKeyValue() {
    return UpdatePrimaryKeysOf(data_.label_store_);
  }
  [[nodiscard]] int UpdateCallHistoryPrimaryKeyValue() {
    return UpdatePrimaryKeysOf(data_.call_store_);
  }

  // Not part of a merge (MessageInfos.cpp).
  [[nodiscard]] int MergeMessageInfo();

 private:
  using StorePair = WhatsappStandardIOS::StorePair;

  // Counters.cpp
  int UpdatePrimaryKeysOf(StorePair& store);

  // Calls.cpp
  // What tells a call from another without its id: its second, whether it came in, whether it was
  // a video call, and its party (the group, or the participants).
  using CallMoment = std::tuple<int64_t, int64_t, int64_t, std::string>;

  // The aggregate events of one store, as a call's moment needs them.
  struct CallParties {
    [[nodiscard]] int Read(SQLite3Wrapper& store);
    CallMoment MomentOf(const ResultRow& call) const;

    std::unordered_map<int64_t, std::pair<int64_t, int64_t>> kinds;  // Incoming and video.
    std::unordered_map<int64_t, std::string> parties;                // The participants' jids.
  };

  // Whether the transfer holds the phone's call.
  bool IsHeld(const ResultRow& call) const;

  WhatsappStandardIOS::IosData& data_;
  // Each chat's copied messages and media items, with statements prepared once for all the chats.
  PositionalWriter messages_;
  PositionalWriter media_;
  CallParties phone_parties_;
  std::set<std::pair<std::string, int64_t>> held_calls_;  // The transfer's, by id and second.
  std::set<CallMoment> held_moments_;                     // The moments of the transfer's calls.
  std::set<CallMoment> held_unnamed_moments_;             // Those of its calls without an id.
};

}  // namespace quendal
