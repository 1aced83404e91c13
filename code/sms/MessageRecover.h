// Writing the host's SMS conversations into an open sms.db. Each call is one transaction, and fails
// with the codes of SmsWriter.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "job/LeftOut.h"
#include "job/RestoreProgressManager.h"
#include "sms/SmsWriter.h"

namespace quendal {

// Writes all conversations, appends the paths of their attachments' backup files to `media_paths`
// and closes `db`, which a failure leaves open. Without a manifest, messages with media are left
// out. Progress is counted in messages, and what is not written in `left_out`. 1302 when `json` is
// not a JSON object.
[[nodiscard]] int addsms_sqlite_extendEx(SQLite3Wrapper& db, std::string_view json,
                                         std::string_view ios_version,
                                         std::vector<std::string>& media_paths,
                                         const RestoreProgressManager& progress, bool has_manifest,
                                         LeftOut& left_out);

// The same for the earlier form of the JSON, which logs what it leaves out. No job calls this, or
// the two below.
[[nodiscard]] int addsms_sqlite_extend(SQLite3Wrapper& db, std::string_view json,
                                       std::vector<std::string>& media_paths,
                                       const RestoreProgressManager& progress);

// Writes one message into the chat with the given ids or, with `new_chat`, into the one that it
// finds or makes, whose ids it then stores. An empty `guid` is replaced by a random one. Gives
// kErrorNoSmsChat when there is no chat to be had or `db` is not open.
[[nodiscard]] int addsms_sqliteEx(SQLite3Wrapper& db, std::string text, std::string& guid,
                                  std::string chat_identifier, std::string room_name, int64_t date,
                                  int is_from_me, std::string belong_number,
                                  const std::vector<RestoreAttachmentInfo>& attachments,
                                  bool new_chat, int& chat_id, int& handle_id, int error,
                                  int has_dd_results, std::string service, bool deleted,
                                  int ios_version);

// The same in the earlier form. `attachment` counts unless `type` is 0.
[[nodiscard]] int addsms_sqlite(SQLite3Wrapper& db, std::string text, std::string chat_identifier,
                                int64_t date, int is_from_me, std::string belong_number, int type,
                                const RestoreAttachmentInfo& attachment, bool new_chat,
                                int& chat_id, int& handle_id);

}  // namespace quendal
