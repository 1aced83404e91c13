#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sqlite/Sqlite3Wrapper.h"
#include "whatsapp/android/reader/SideTables.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

// Reads the Android message database `src_db_` into the model: chats, groups and labels once and in
// that order, then the messages a page at a time. The *current* layout has its messages in the
// table `message`, with a side table for each kind of detail; the *older* one has the wide
// `messages`.
//
// A side table that this version of the app does not have is taken as empty. One that is there but
// cannot be read ends the step with 1307.
class WhatsappAnParserAlgorithm {
 public:
  // The source need not be open yet. For the current layout, `an_jids_` must be filled before the
  // first step.
  explicit WhatsappAnParserAlgorithm(MiddleData::DataManager& model)
      : model_(model), source_(model.src_db_) {}

  [[nodiscard]] int GetChat(bool legacy);
  [[nodiscard]] int GetGroup();
  [[nodiscard]] int GetBusinessLabelsInfo();

  // The next `limit_` rows of the current or the older layout, in the order of their row ids.
  [[nodiscard]] int GetMsgFromMessage();
  [[nodiscard]] int GetMsgFromMessages();

  // The rows that a chat has in the older layout; 0 when they cannot be counted.
  int _GetMessagesCount(std::string_view jid);

  // Would add the member lists of a group's past by their hashes; the source has none to offer.
  static int _GetAnGroupParticipantsHistory(std::map<std::string, std::string>&) { return kOk; }

  static SessionType _GetIOSSessionType(bool is_group, bool is_broadcast);

  // What precedes the first at sign; empty without one.
  static std::string _GetContectName(std::string_view jid);

  // What printf would print, as _StringPrint does. For hosts; the reader itself has no use for it.
  [[gnu::format(printf, 1, 2)]] static std::string StringPrint(const char* format, ...);

 private:
  using RowReader = int (WhatsappAnParserAlgorithm::*)(const ResultRow&);

  // AnReaderChats.cpp
  int _GetAnJid();
  int _LoadAnLidJidMap();
  WhatsappChat ChatOfRow(const ResultRow& row) const;
  const std::string& JidOfRow(int64_t jid_row_id) const;
  const std::string& JidOfChatRow(int64_t chat_row_id) const;
  void EnsureUser(std::string_view jid, bool log_missing = false);

  // AnReaderGroups.cpp
  int _GetAnGroupParticipants(std::string_view sql);
  void _GetAnGroupMemberJid(WhatsappMsg& message, int64_t action) const;
  static bool _GetAnGroupMemberJid(WhatsappMsg& message, int64_t action, ByteView thumb_image);
  void _UpdateAnGroupMemberActive(const WhatsappMsg& message);

  // AnReaderMessages.cpp
  int ReadPage(std::string_view sql, RowReader read_row);
  int ReadCurrentRow(const ResultRow& row);
  int ReadLegacyRow(const ResultRow& row);
  void AddToPage(WhatsappMsg&& message);
  int _GetAnMessageType(int64_t type, int64_t action, WhatsappMsg& message);
  MMessageType _CheckCallLogType(WhatsappMsg& message) const;
  int _UpdateDataFromFtsContent(WhatsappMsg& message);
  int _UpdateMessageData(WhatsappMsg& message);
  int _GetAnQuotedMsg(WhatsappMsg& message);
  int _GetAnQuotesMsgs(WhatsappMsg& message);
  void _GetAnMsgSender(WhatsappMsg& message);

  // AnReaderMedia.cpp
  int _GetAnMediaInfoFromMsg(WhatsappMsg& message, const ResultRow& row);
  int _GetAnMediaInfoFromMsgs(WhatsappMsg& message, const ResultRow& row);
  void _GetAnMediaInfoFromMsgMedia(WhatsappMsg& message, const ResultRow& row);
  int ReadDetailsOfType(WhatsappMsg& message);
  int ReadEvent(WhatsappMsg& message);
  int _GetAnMediaInfoFromMsgLocation(WhatsappMsg& message);
  int _GetOnceMessageMedia(WhatsappMsg& message);
  int _GetAnMediaInfoFromMsgThumbnail(const WhatsappMsg& message);
  int _GetIOSMsgTextMsgMediaInfo(const WhatsappMsg& message, ByteView thumbnail);
  void _DealMediaPath(WhatsappMsg& message);

  // AnReaderCalls.cpp
  int _GetAnCallInfoFromCallTable(const WhatsappMsg& message);
  void _GetAnCallParticipants(WhatsappCall& call, int64_t call_log_row_id) const;

  // AnReaderLabels.cpp
  int _GetLabels();
  int _GetLabelsProxy();

  MiddleData::DataManager& model_;
  SQLite3Wrapper& source_;
  SideTables side_{source_};
  std::unordered_map<int64_t, std::string> jid_map_;  // Contact ids by row id of `jid`.
  StringMap<std::string> lid_jid_map_;                // Phone-number ids by linked id.
  StringSet chats_without_sort_time_;                 // Not in the model's chat list.
  std::string current_page_query_;                    // Made for the first page.
  int64_t last_row_id_ = INT64_MIN;                   // The next page begins after it.
};

// The pieces of `text` between the separators, without the empty ones. For hosts; the reader
// splits with SplitNonEmpty.
std::vector<std::string> StringToSplit(std::string_view text, std::string_view separator);

}  // namespace quendal
