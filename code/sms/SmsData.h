// SMS conversations on their way from the host's JSON into sms.db. Dates are in the database's own
// unit and are never converted.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Bytes.h"

namespace quendal {

struct RestoreAttachmentInfo {
  int64_t transfer_state = 0;
  int64_t is_outgoing = 0;
  int64_t total_bytes = 0;
  int64_t is_sticker = 0;
  int64_t hide_attachment = 0;
  int64_t ck_sync_state = 0;
  int64_t sr_ck_sync_state = 0;
  int64_t created_date = 0;
  int64_t start_date = 0;
  std::string message_guid;
  std::string attach_guid;
  std::string media_path;  // On the phone.
  std::string uti;
  std::string mime_type;
  std::string transfer_name;
  std::string ck_record_id;
  std::string sr_ck_record_id;
  std::string attach_original_guid;
  Bytes user_info;
  Bytes sticker_user_info;
  Bytes attribution_info;
  Bytes ck_server_change_token;
  Bytes sr_ck_server_change_token;
  Bytes attributed_body;  // The message's, although it travels with the attachment.
};

struct SmsMessage {
  std::string guid;
  std::string text;
  std::string service;
  std::string belong_number;  // The phone's own number that the message went to or came from.
  int64_t date = 0;
  int64_t is_from_me = 0;
  int64_t error = 0;
  int64_t has_dd_results = 0;
  bool deleted = false;
  std::vector<RestoreAttachmentInfo> attachments;
};

struct SmsChat {
  std::string identifier;
  std::string room_name;

  // What the database has of it so far.
  int64_t chat_id = 0;
  int64_t handle_id = 0;
  bool handle_is_joined = false;
};

}  // namespace quendal
