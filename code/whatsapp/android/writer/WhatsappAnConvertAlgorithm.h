// The writer of an Android `msgstore.db`. A message keeps its key of the source as its `_id`, and
// so does a chat.

#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "backup/Manifest.h"
#include "common/StringUtil.h"
#include "job/RestoreProgressManager.h"
#include "whatsapp/android/MediaRestoreList.h"
#include "whatsapp/android/writer/JidRegistry.h"
#include "whatsapp/android/writer/MessageRow.h"
#include "whatsapp/android/writer/QuotedMessages.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

// Writes the model into its `dst_db_`, which holds the empty schema. Each step returns a code, and
// one that fails leaves nothing of its rows.
class WhatsappAnConvertAlgorithm {
 public:
  // `media_folder` is the app's media root on the device, with a final "/".
  WhatsappAnConvertAlgorithm(MiddleData::DataManager& model, const RestoreProgressManager& progress,
                             std::string media_folder)
      : model_(model), progress_(progress), media_folder_(std::move(media_folder)) {}

  // The steps for each page of messages, in this order. The first two each pass over the messages,
  // and together report 15 to 95.
  int ConvertMsg();    // Places the media files and writes the missed calls.
  int ConvertMsgEx();  // Writes `message`; the side tables that follow add to its rows.
  int ConvertMediaItem();
  int ConvertMessageEvent();
  int ConvertMessageText();
  int ConvertMessageLocation();
  int ConvertMessageVcard();
  int ConvertMessageSystem();
  int ConvertMessageSystemChatParticipant();
  int ConvertMessageCallLog();
  void EndPage();  // Takes the page's messages and calls out of the model.

  // The steps after the last page, in this order.
  int ConvertMessageQuoted();
  int ConvertGroup();  // Ends with the `jid` table, when everyone has a row id.
  int ConvertChat();
  int ConvertLabels();
  int DeleteInvalidChatRecord();
  int GenerateAnMediaJson();  // Makes the media restore list the model's result text.

  // No job runs the following.

  // Imports the app's call history file. It belongs after ConvertGroup, and passes over calls with
  // someone who has no `jid` row.
  int ConvertCallsLog();
  int ConvertGroupEx() { return kOk; }
  // Writes the quote of one reply at once, from the messages written so far.
  int _ConvertQuoteMessageEx(WhatsappMsg& reply);
  // For a database in the older layout.
  int _ConvertGroupParticipants();
  int _ConvertChatForAnChatList();
  // The content of a media message's thumbnail file; empty when it has none.
  Bytes _ConvertiOSMessageThumbnailsToAndroid(const WhatsappMsg& message);

 private:
  // Of a chat's messages, the greatest is its last.
  struct LastMessage {
    PreviewRank rank;
    int64_t timestamp;
    int64_t id;

    auto operator<=>(const LastMessage&) const = default;
  };

  // MediaFiles.cpp
  int _DealMediaPath(WhatsappMsg& message);
  int FindInBackup(std::string_view local_path, std::string& file);

  // Messages.cpp
  int CountMessage();
  int MapPage(std::vector<MessageRow>& rows);
  int WriteMessages(std::vector<MessageRow>& rows);
  void NoteWritten(MessageRow&& row);

  // SideTables.cpp
  int _ConvertLimitTimeMessage();
  int LinkCallMessages();

  // Calls.cpp
  int _ConvertMissedCallLogs(const std::vector<const WhatsappMsg*>& messages);
  int64_t JidRowOfCall(const WhatsappCall& call);
  int WriteCallLog(std::vector<const WhatsappCall*>& written);
  int WriteCallParticipants(const std::vector<const WhatsappCall*>& calls);

  // Groups.cpp
  int _ConvertGroupParticipantUser();
  int _ConvertGroupParticipantDevice();
  int _ConvertMember() { return jids_._ConvertMember(); }

  // Chats.cpp
  void _UpdateLastMsgIdOfChat();
  int _ConvertChatForAnChat();

  MiddleData::DataManager& model_;
  const RestoreProgressManager& progress_;
  const std::string media_folder_;
  SQLite3Wrapper& db_ = model_.dst_db_;
  ManifestIndex manifest_{model_.manifest_db_, PreparedQuery::kOptional};

  // The rows of this page that `message` took and that side tables add to, by `_id`.
  std::vector<MessageRow> page_;

  // Gathered over all pages.
  JidRegistry jids_{model_};
  StringSet broadcast_key_ids_;
  std::vector<Reply> replies_;
  std::unordered_map<int64_t, LastMessage> last_messages_;  // By chat.
  MediaRestoreList media_copy_list_{JsonStyle::kTabs};
  int64_t call_log_counter_ = 0;
  // Members by `group_participant_user._id`.
  std::map<int64_t, std::string> group_participant_map_;
};

}  // namespace quendal
