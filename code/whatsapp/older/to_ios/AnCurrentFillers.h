// The fillers for a row of Android's current `message` table, whose details lie in other tables.
// Each is the twin of its namesake in AnMessageFillers.h. The row has the table's columns and
// `act_type`, the system action or -1.

#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "whatsapp/older/model/AnMessageFillers.h"
#include "whatsapp/older/to_ios/DetailTable.h"

namespace quendal {

using AnJidMap = std::unordered_map<int64_t, std::string>;  // By row id of `jid`, or of `chat`.
using AnParticipantLists = std::unordered_map<int64_t, std::vector<std::string>>;  // By message.

// Empty for an unknown row id.
const std::string& JidOfRow(const AnJidMap& jids, int64_t row_id);

struct AnDetailTables {
  explicit AnDetailTables(SQLite3Wrapper& db);

  // The first failure of any of them.
  int code() const;

  DetailTable media;
  DetailTable value_changes;
  DetailTable locations;
  DetailTable thumbnails;
  DetailTable vcards;
  DetailTable view_once;
  DetailTable ephemeral_settings;
  DetailTable quotes;
  DetailTable older_quotes;  // By the `quoted_row_id` of the older layout.
  DetailTable products;      // Of both layouts.
};

struct AnLocation {
  double latitude = 0.0;
  double longitude = 0.0;
};

// A text has no system action, and so comes out as a medium of no kind.
void UpdateAnMessageType(const std::string& chat_jid, const DbOneLineData& row,
                         MMessageInfo& message, const MissedCallMap& missed_calls);

void UpdateAnMsgCommonInfo(const std::string& chat_jid, const std::string& sender_jid,
                           int64_t media_size, AnLocation location, const DbOneLineData& row,
                           MMessageInfo& message);

bool UpdateAnGroupMemberJid(MMessageInfo& message, const DbOneLineData& row, const AnJidMap& jids,
                            const AnParticipantLists& participants,
                            const ParticipantHistoryMap& history);

// False for a kind that stands for a file when `media_row` is empty.
bool UpdateAnMediaInfo(MMessageInfo& message, const DbOneLineData& row,
                       const DbOneLineData& media_row, AnDetailTables& details);

void UpdateAnMsgSender(const DbOneLineData& row, const std::string& chat_jid,
                       const std::string& sender_jid, MMessageInfo& message);

// The text of a change of the timer for disappearing messages: its seconds.
void UpdateAnData(AnDetailTables& details, MMessageInfo& message, int64_t row_id);

// The file's path, download path and key. False when `media_row` is empty.
bool GetAnMediaInfoFromThumbImage(const DbOneLineData& media_row, MMediaInfo& media);

// Sets the link preview of a text and saves its picture, if the row has one.
void GetIOSMsgTextMsgMediaInfo(MMessageInfo& message, const DbOneLineData& thumbnail_row);

// A message's row of `message_media`, `message_system_value_change` and `message_thumbnail`.
const DbOneLineData& GetAnMessageMediaData(AnDetailTables& details, int64_t row_id);
const DbOneLineData& GetAnMessageMediaOtherData(AnDetailTables& details, int64_t row_id);
const DbOneLineData& GetThumbnailData(AnDetailTables& details, int64_t row_id);

// Its contact cards, joined; its position; its place's name and link; whether it was viewed.
std::string GetContacts(AnDetailTables& details, int64_t row_id);
AnLocation GetLocationData(AnDetailTables& details, int64_t row_id);
void GetLocationMsg(AnDetailTables& details, MMediaInfo& media, int64_t row_id);
void GetOnceMessageMedia(AnDetailTables& details, MMessageInfo& message, int64_t row_id);

// Those whom each system message names.
int GetParticipantDealObjectLists(SQLite3Wrapper& db, const AnJidMap& jids,
                                  AnParticipantLists& participants);

}  // namespace quendal
