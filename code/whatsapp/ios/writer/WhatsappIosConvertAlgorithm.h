#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Bytes.h"
#include "common/StringUtil.h"
#include "whatsapp/ios/IosMediaList.h"
#include "whatsapp/ios/writer/GroupMemberTable.h"
#include "whatsapp/model/DataManager.h"
#include "whatsapp/model/ReadAhead.h"

namespace quendal {

// Writes the model into a new iOS chat database, the label and call-history databases beside it,
// and the list of files that belong with them. Every step returns 0 or the code of its failure.
class WhatsappIosConvertAlgorithm {
 public:
  // By the first step the model's `dst_db_` must hold the empty tables, and `ios_primary_keys_`
  // their counters.
  explicit WhatsappIosConvertAlgorithm(MiddleData::DataManager& data_manager);

  // The steps of a page, in order. Without `own_transaction` the caller has one open. The members
  // are written with the first page only; the last step empties the model's page.
  [[nodiscard]] int ConvertGroupMember();
  [[nodiscard]] int ConvertMsg(bool own_transaction);
  [[nodiscard]] int ConvertMessageDataItem(bool own_transaction);
  [[nodiscard]] int ConvertMediaItem(bool own_transaction);

  // The steps after the last page, in order. The first points the copies of a broadcast that were
  // written on an earlier page than their list's message to that message.
  [[nodiscard]] int LinkBroadcastCopies();
  [[nodiscard]] int ConvertChat();
  [[nodiscard]] int ConvertGroup();
  [[nodiscard]] int ConvertMetadata();
  [[nodiscard]] int ConvertCallLogInfo();    // Creates no file for a history without calls.
  [[nodiscard]] int ConvertLabelsInfo();     // WhatsApp Business only.
  [[nodiscard]] int GenerateIOSMediaJson();  // Leaves the list in the model's `result_`.
  [[nodiscard]] int ConvertPrimaryKey();

  // No job runs these two. One writes the groups' changes of membership; the other finds the key
  // of a chat that is written already, and leaves `chat_key` alone when there is none.
  [[nodiscard]] int ConvertGroupHistoryMember();
  [[nodiscard]] int SearchChatID(std::string_view jid, int64_t& chat_key);

  // Nor these. What precedes the first at sign of a contact id, empty without one; and `front`
  // put before the bytes of `bytes`.
  static std::string _GetContactName(std::string_view jid);
  static void _CombineFrontByte(ByteView front, Bytes& bytes);

 private:
  using MediaFileInfo = MiddleData::DataManager::MediaFileInfo;

  struct MediaItem {
    int64_t key;
    const WhatsappMsg* message;
  };

  // BroadcastCopies.cpp
  void _NoteBroadcastKeys(const std::vector<MessageInChat>& page);

  // Groups.cpp
  int ConvertGroupInfo();
  const WhatsappChat* _ChatOfGroup(const WhatsappGroup& group) const;
  int _SetGroupMember(const WhatsappChat& chat, std::string_view jid, Row& row);

  // Messages.cpp
  int _WriteMessages();
  int _FillMessage(const WhatsappChat& chat, const WhatsappMsg& message, Row& row);
  int _UpdateIOSMsgTextMedia(const WhatsappChat& chat, const WhatsappMsg& message, Row& row);
  int _UpdateMsgOfSystemType(const WhatsappChat& chat, const WhatsappMsg& message, Row& row);
  void _DealMsgOfChat(WhatsappChat& chat, WhatsappMsg& message);
  void _DealMsgOfMediaType(const WhatsappMsg& message, Row& row);

  // MediaItems.cpp
  void _FillMediaItem(const MediaItem& item, Row& row);
  void _DealPartMediaByType(const WhatsappMsg& message, Row& row) const;
  void _DealMediaPath(const WhatsappMsg& message, Row& row);
  const MediaFileInfo* _FindThumbnail(const WhatsappMsg& message) const;

  // FileList.cpp
  void _GetGroupImages();
  int _GenerateIosProfilePictureItem();

  MiddleData::DataManager& data_manager_;

  // For the whole job.
  GroupMemberTable members_;
  bool group_member_converted_ = false;
  StringMap<int64_t> broadcast_msg_ids_;  // Keys of the messages of broadcast lists, by key id.
  StringMap<int64_t> late_broadcast_msg_ids_;  // The same, of those written after the first page.
  IosMediaList media_files_;

  // What ConvertMsg leaves to the page's other steps. Both point into the model's page.
  std::vector<const WhatsappMsg*> data_item_msgs_;
  std::vector<MediaItem> media_item_msgs_;
};

}  // namespace quendal
