// For a host that has exported rows of the iOS chat and contact databases as JSON: writers that put
// them back. No job calls them. They open no transaction, so what was written before a failure
// stays, and return 0, 1304, 1305, 1306 or 1307.

#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// One row for the owner with that key, unless the owner has one.
[[nodiscard]] int RestoreGroupInfo(SQLite3Wrapper& db, const Json::Value& group,
                                   int64_t chat_session_pk);
[[nodiscard]] int RestoreMessageInfo(SQLite3Wrapper& db, const Json::Value& info,
                                     int64_t message_pk);
[[nodiscard]] int RestoreVcard(SQLite3Wrapper& db, const Json::Value& media, int64_t media_item_pk);

// A media item and, if "is_vcard" is set, its contact-card mention.
[[nodiscard]] int RestoreMediaItem(SQLite3Wrapper& db, const Json::Value& media);

// A row for each element of an array that the table does not have yet.
[[nodiscard]] int RestoreContactInfo(SQLite3Wrapper& db, const Json::Value& contacts);
[[nodiscard]] int RestoreGroupChange(SQLite3Wrapper& db, const Json::Value& changes);
[[nodiscard]] int RestoreProfileInfo(SQLite3Wrapper& db, const Json::Value& pictures);
[[nodiscard]] int RestorePushNameInfo(SQLite3Wrapper& db, const Json::Value& names);

// Does nothing and returns 0.
int RestoreHeadImg(SQLite3Wrapper&, const Json::Value&, const std::string&, const std::string&,
                   const std::string&);

}  // namespace quendal
