#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sqlite/Sqlite3Wrapper.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

// Reads the iOS chat database, the model's `src_db_`, into the model. The first four steps run
// once, in this order, and GetMsg then once for each page. They return 0, 1304 or 1307, and those
// that watch the stop flag 1315.
class WhatsappIosParserAlgorithm {
 public:
  explicit WhatsappIosParserAlgorithm(MiddleData::DataManager& data_manager);

  // Every chat but status updates and communities. Watches the stop flag.
  [[nodiscard]] int GetChat();

  // The members of groups and broadcast lists and, as far as they can be read, their creators and
  // past changes. Watches the stop flag.
  [[nodiscard]] int GetGroup();

  // The descriptions in link previews.
  [[nodiscard]] int GetMsgSummary();

  // WhatsApp Business's labels and their chats, from a database of their own in the backup; 1300
  // when that cannot be opened. What was read before a failure stays.
  [[nodiscard]] int GetIosBusinessLable();

  // The next page of messages: cut in the order of their keys, handed over in that of ZSORT.
  [[nodiscard]] int GetMsg();

 private:
  using JidsByKey = std::unordered_map<int64_t, std::string>;
  using GroupsBySession = std::map<int64_t, WhatsappGroup>;

  // A row of ZWAMESSAGE. It is a fifth of a message's size, so a page of them is cheap to sort.
  struct MessageRow {
    int64_t key;
    int64_t sort_id;
    int64_t chat_session;
    int64_t group_member;
    int64_t type;
    int64_t group_event;
    int64_t status;
    int64_t starred;
    int32_t from_me;
    std::optional<double> date;
    std::string stanza_id;
    std::string text;
    std::string to_jid;
  };

  void AddChat(const ResultRow& row);
  void _GetAndroidJid(std::string_view jid);

  int _GetCreatorOfGroup(GroupsBySession& groups);
  int ReadMembers(GroupsBySession& groups);
  void AddGroup(WhatsappGroup group);
  int _GetGroupMemberChangeInfo();

  int ReadLabels(SQLite3Wrapper& db);
  int ReadLabelProxies(SQLite3Wrapper& db, JidsByKey& chats_by_proxy) const;
  int ReadLabelLinks(SQLite3Wrapper& db, const JidsByKey& chats_by_proxy);

  int ReadPage(std::vector<MessageRow>& page);
  int AddMessage(MessageRow& row);
  void StoreMessage(WhatsappMsg&& message);
  void FillMessage(MessageRow& row, WhatsappMsg& message) const;

  int IndexMediaItems();
  int _GetMediaInfo(const MessageRow& row, WhatsappMsg& message);
  bool _GetCallLogInfo(const WhatsappMsg& message);
  int ReadEvent(WhatsappMsg& message);
  int ReadStartInSectionId(int64_t message_key, int64_t& start);

  MiddleData::DataManager& data_manager_;

  // Each by the Z_PK of its row.
  JidsByKey chat_jids_;
  JidsByKey member_jids_;
  std::unordered_map<int64_t, std::string> msg_summaries_;

  std::set<int64_t> missing_chat_ids_;                              // Those that the log has named.
  int64_t last_message_key_ = std::numeric_limits<int64_t>::min();  // Of the pages read.
  int64_t rows_read_ = 0;

  // The keys of each item's message and of the item, sorted. The source may have no index for
  // that, and cannot be given one.
  std::optional<std::vector<std::pair<int64_t, int64_t>>> media_item_keys_;
  PreparedQuery media_item_;
  PreparedQuery section_id_;
};

}  // namespace quendal
