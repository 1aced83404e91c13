/*
 * Writes exported JSON objects back as rows, guided by tables that pair each database column with
 * a JSON member and a way to read it. Rows that belong to one owner go through InsertOncePerOwner,
 * which looks for an existing row by the owner's key. Arrays go through InsertNew, which compares
 * key columns with the table and with earlier elements. In both, an existing row wins and is never
 * updated. No table lists Z_PK, so exported primary keys are not carried over, and links to owners
 * are set from keys that the caller or the insert provides.
 */
#include "whatsapp/transfer/ChatStorageRestorers.h"

#include <algorithm>
#include <iostream>
#include <span>
#include <vector>

#include "common/JsonUtil.h"
#include "common/StringUtil.h"
#include "common/base64.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/older/model/OlderNames.h"

namespace quendal {
namespace {

using JsonUtil::Member;

// How a member is read. An absent one is 0 or empty, which "OrNull" and kBase64 write as NULL.
enum FieldType { kInteger, kIntegerOrNull, kReal, kRealOrNull, kText, kTextOrNull, kBase64 };

// A null member means that the JSON uses the column's own name: ZSTATE is read from "ZSTATE", but
// Z_ENT of a group from "group_info_ent".
struct Field {
  Column column;
  FieldType type;
  const char* member = nullptr;  // Unless it is named like the column.
};

using Fields = std::span<const Field>;

// The owner column, ZCHATSESSION, is missing here on purpose: its value is the key in the target
// database, which InsertOncePerOwner sets. The same holds for ZMESSAGE and ZMEDIAITEM in the next
// two tables.
constexpr Field kGroupInfoFields[] = {
    {"Z_ENT", kInteger, "group_info_ent"},
    {"Z_OPT", kInteger, "group_info_opt"},
    {"ZSTATE", kInteger},
    {"ZLASTMESSAGEOWNER", kIntegerOrNull},
    {"ZCREATIONDATE", kInteger},
    {"ZSUBJECTTIMESTAMP", kInteger},
    {"ZCREATORJID", kText},
    {"ZOWNERJID", kTextOrNull},
    {"ZPICTUREID", kText, "group_picture_id"},
    {"ZPICTUREPATH", kTextOrNull},
    {"ZSOURCEJID", kTextOrNull},
    {"ZSUBJECTOWNERJID", kText},
};

constexpr Field kMessageInfoFields[] = {
    {"Z_ENT", kInteger, "info_ent"},
    {"Z_OPT", kInteger, "info_opt"},
    {"ZRECEIPTINFO", kBase64},
};

// Read from the same JSON object as the media item, so columns that both tables have need
// different members: Z_ENT is "vcard_ent" here and "media_ent" there.
constexpr Field kVcardMentionFields[] = {
    {"Z_ENT", kInteger, "vcard_ent"},
    {"Z_OPT", kInteger, "vcard_opt"},
    {"ZISFROMME", kInteger, "vcard_is_from_me"},
    {"ZTRUSTEDWHENINDEXED", kInteger},
    {"ZDATE", kReal},
    {"ZSENDERJID", kTextOrNull},
    {"ZWHATSAPPID", kText},
};

constexpr Field kMediaItemFields[] = {
    {"ZMEDIALOCALPATH", kTextOrNull, "media_restore"},
    {"ZXMPPTHUMBPATH", kTextOrNull, "media_thumb_restore"},
    {"ZAUTHORNAME", kTextOrNull},
    {"ZVCARDSTRING", kTextOrNull},
    {"ZVCARDNAME", kTextOrNull},
    {"ZCOLLECTIONNAME", kTextOrNull},
    {"ZMEDIAURL", kTextOrNull},
    {"ZTHUMBNAILLOCALPATH", kTextOrNull},
    {"ZTITLE", kTextOrNull},
    {"Z_ENT", kInteger, "media_ent"},
    {"Z_OPT", kInteger, "media_opt"},
    {"ZCLOUDSTATUS", kIntegerOrNull},
    {"ZFILESIZE", kInteger},
    {"ZMEDIAORIGIN", kInteger},
    {"ZMOVIEDURATION", kInteger, "duration"},
    {"ZASPECTRATIO", kReal},
    {"ZHACCURACY", kReal},
    {"ZLATITUDE", kReal},
    {"ZLONGITUDE", kReal},
    {"ZMEDIAURLDATE", kRealOrNull},
    {"ZMEDIAKEY", kBase64},
    {"ZMETADATA", kBase64},
};

constexpr Field kContactFields[] = {
    {"Z_ENT", kInteger, "contact_ent"},
    {"Z_OPT", kInteger, "contact_opt"},
    {"ZABRECORDID", kInteger},
    {"ZPHONESTATUS", kInteger},
    {"ZSECTIONSORT", kInteger},
    {"ZSORT", kInteger, "contact_sort"},
    {"ZSPOTLIGHTSTATUS", kInteger, "contact_spotlightstatus"},
    {"ZABOUTTIMESTAMP", kIntegerOrNull},
    {"ZABOUTTEXT", kTextOrNull},
    {"ZFULLNAME", kTextOrNull},
    {"ZGIVENNAME", kTextOrNull},
    {"ZHIGHLIGHTEDNAME", kTextOrNull},
    {"ZIDENTIFIER", kTextOrNull},
    {"ZLOCALIZEDPHONENUMBER", kTextOrNull},
    {"ZPHONENUMBER", kTextOrNull},
    {"ZPHONENUMBERLABEL", kTextOrNull},
    {"ZSEARCHTOKENLIST", kTextOrNull},
    {"ZSECTIONTITLE", kTextOrNull},
    {"ZWHATSAPPID", kTextOrNull},
};

// ZMEMBERJIDS and ZPHASHBEFORECHANGE are part of the key in RestoreGroupChange. As kText they
// become empty text when absent, not NULL, so such rows can still be recognized as duplicates.
constexpr Field kGroupChangeFields[] = {
    {"Z_ENT", kInteger, "group_change_ent"},
    {"Z_OPT", kInteger, "group_change_opt"},
    {"ZCHANGETYPE", kInteger},
    {"ZCHANGEDATE", kReal},
    {"ZGROUPJID", kText},
    {"ZMEMBERJIDS", kText},
    {"ZPHASHBEFORECHANGE", kText},
};

constexpr Field kProfilePictureFields[] = {
    {"Z_ENT", kInteger, "profile_ent"},
    {"Z_OPT", kInteger, "profile_opt"},
    {"ZREQUESTDATE", kReal},
    {"ZJID", kText},
    {"ZPATH", kTextOrNull},
    {"ZPICTUREID", kTextOrNull},
};

constexpr Field kPushNameFields[] = {
    {"Z_ENT", kInteger, "push_ent"},
    {"Z_OPT", kInteger, "push_opt"},
    {"ZJID", kText},
    {"ZPUSHNAME", kText},
};

// Keeps empty text as empty text on insert. Without it kText and kTextOrNull would write the same
// thing, and an absent ZCREATORJID would become NULL.
constexpr InsertOptions kAsGiven = {.empty_text_as_null = false};

// The "OrNull" types cannot tell a real 0 or empty text from an absent member. A ZCLOUDSTATUS of 0
// is therefore written as NULL, while a ZFILESIZE of 0 stays 0.
void SetField(Row& row, const Field& field, const Json::Value& value) {
  switch (field.type) {
    case kInteger:
      return row.Set(field.column, JsonUtil::Integer(value));
    case kIntegerOrNull:
      return row.Set(field.column, NullIfZero(JsonUtil::Integer(value)));
    case kReal:
      return row.Set(field.column, JsonUtil::Real(value));
    case kRealOrNull:
      return row.Set(field.column, NullIfZero(JsonUtil::Real(value)));
    case kText:
      return row.Set(field.column, JsonUtil::Text(value));
    case kTextOrNull:
      return row.Set(field.column, NullIfEmpty(JsonUtil::Text(value)));
    case kBase64:
      return row.Set(field.column, AsBytes(base64_decode(JsonUtil::Text(value))));
  }
}

void SetFields(Row& row, Fields fields, const Json::Value& object) {
  for (const Field& field : fields) {
    SetField(row, field, Member(object, field.member ? field.member : field.column.name()));
  }
}

// Safe to repeat for the same owner: the second call finds the row of the first and returns 0
// without writing, even if the object has changed in between.
int InsertOncePerOwner(SQLite3Wrapper& db, const Entity& entity, Fields fields,
                       const Json::Value& object, Column owner_column, int64_t owner_pk) {
  const std::string find =
      Concat("SELECT Z_PK FROM ", entity.table, " WHERE ", owner_column.name(), " = ?");
  // 0 stands for no row, as the automatic keys of SQLite start at 1.
  int64_t existing = 0;
  RETURN_IF_ERROR(db.QueryInt(find, {owner_pk}, existing));
  if (existing != 0) return kOk;

  const auto fill = [&](Row& row) {
    SetFields(row, fields, object);
    // Set after the fields, so the link is the key that was passed in, whatever the object holds.
    row.Set(owner_column, owner_pk);
  };
  return db.Insert(entity.table, fill, kAsGiven);
}

// One text for the values of a row's key columns, different for different values.
std::string KeyOf(const std::vector<std::string>& key_columns, const auto& row) {
  std::string key;
  for (const std::string& column : key_columns) {
    const std::string text = row[Column(column)].AsText();
    // The length in front keeps the borders between values apart: "a", "bc" gives "1:a2:bc" and
    // "ab", "c" gives "2:ab1:c", though both join to "abc".
    key += Concat(std::to_string(text.size()), ":", text);
  }
  return key;
}

// As in SQL, a key with a NULL in it equals no other.
void RememberKey(const std::vector<std::string>& key_columns, const auto& row, StringSet& keys) {
  const auto is_null = [&](const std::string& column) { return row[Column(column)].IsNull(); };
  if (std::ranges::none_of(key_columns, is_null)) keys.insert(KeyOf(key_columns, row));
}

// Reads the keys of the whole table once and then checks each element in memory, instead of
// running a query per element. The table's existing rows must be read before the writer adds new
// ones. A failed insert ends the loop, and elements before it stay written.
int InsertNew(SQLite3Wrapper& db, std::string_view table, Fields fields, const Json::Value& array,
              const std::vector<std::string>& key_columns) {
  StringSet keys;
  RETURN_IF_ERROR(
      db.ForEachRow(Concat("SELECT ", StrUtil::Join(key_columns, ", "), " FROM ", table),
                    [&](const ResultRow& row) { RememberKey(key_columns, row, keys); }));

  TableWriter writer(db, table, kAsGiven);
  for (const Json::Value& element : JsonUtil::Elements(array)) {
    RETURN_IF_ERROR(writer.Insert([&](Row& row) {
      // The row is filled before its key is taken, so the comparison uses the values as they would
      // be stored, with absent members already turned into NULL, 0 or empty text.
      SetFields(row, fields, element);
      // Clearing the row leaves nothing of a known element to insert.
      if (keys.contains(KeyOf(key_columns, row))) return row.Clear();
      // Remembering the new key makes a later element with the same key a duplicate as well, so
      // the first one in the array wins. A key with NULL is not remembered and does not hold back
      // the next such element.
      RememberKey(key_columns, row, keys);
    }));
  }
  return kOk;
}

}  // namespace

int RestoreGroupInfo(SQLite3Wrapper& db, const Json::Value& group, int64_t chat_session_pk) {
  return InsertOncePerOwner(db, kEntityGroupInfo, kGroupInfoFields, group, "ZCHATSESSION",
                            chat_session_pk);
}

int RestoreMessageInfo(SQLite3Wrapper& db, const Json::Value& info, int64_t message_pk) {
  return InsertOncePerOwner(db, kEntityMessageInfo, kMessageInfoFields, info, "ZMESSAGE",
                            message_pk);
}

int RestoreVcard(SQLite3Wrapper& db, const Json::Value& media, int64_t media_item_pk) {
  return InsertOncePerOwner(db, kEntityVCardMention, kVcardMentionFields, media, "ZMEDIAITEM",
                            media_item_pk);
}

// Unlike the other writers, this one looks for no existing row: calling it twice with the same
// object adds two media items.
int RestoreMediaItem(SQLite3Wrapper& db, const Json::Value& media) {
  TableWriter items(db, kEntityMediaItem.table, kAsGiven);
  RETURN_IF_ERROR(items.Insert([&](Row& row) { SetFields(row, kMediaItemFields, media); }));
  const Json::Value& is_vcard = Member(media, "is_vcard");
  // The flag may be a JSON true or a nonzero number. With 0 or without the member, the media item
  // is written alone.
  if (is_vcard != true && JsonUtil::Integer(is_vcard) == 0) return kOk;
  // The mention is linked through the key that the insert above has just produced, so the media
  // item must come first.
  return RestoreVcard(db, media, items.row_id());
}

int RestoreContactInfo(SQLite3Wrapper& db, const Json::Value& contacts) {
  const int code =
      InsertNew(db, kIOSTableNameAddressbookContact, kContactFields, contacts, {"ZIDENTIFIER"});
  // Only this code also prints the database's message to standard error; other failures are just
  // returned.
  if (code == kErrorPrepare) std::cerr << db.ErrorMessage() << '\n';
  return code;
}

// Type and date are not part of the key: two changes with the same group, members and hash count
// as one even if their dates differ, and the first is kept.
int RestoreGroupChange(SQLite3Wrapper& db, const Json::Value& changes) {
  return InsertNew(db, kEntityGroupMembersChange.table, kGroupChangeFields, changes,
                   {"ZGROUPJID", "ZMEMBERJIDS", "ZPHASHBEFORECHANGE"});
}

// One picture for each JID: a JID that the table already has keeps its row, even if the export
// holds a newer path or picture id.
int RestoreProfileInfo(SQLite3Wrapper& db, const Json::Value& pictures) {
  return InsertNew(db, kEntityProfilePictureItem.table, kProfilePictureFields, pictures, {"ZJID"});
}

// A push name already stored for a JID is kept and not replaced by the exported one.
int RestorePushNameInfo(SQLite3Wrapper& db, const Json::Value& names) {
  return InsertNew(db, kEntityProfilePushName.table, kPushNameFields, names, {"ZJID"});
}

int RestoreHeadImg(SQLite3Wrapper&, const Json::Value&, const std::string&, const std::string&,
                   const std::string&) {
  return kOk;
}

}  // namespace quendal
