#include "common/JsonUtil.h"
#include "common/TimeUtil.h"
#include "common/base64.h"
#include "line/jobs/LineIOS2IOSRecover.h"

namespace quendal {
namespace {

constexpr Column kIntegers[] = {"Z_ENT",
                                "Z_OPT",
                                "ZALERT",
                                "ZBLOCKING",
                                "ZCAPABILITIES",
                                "ZCONTACTTYPE",
                                "ZE2EECONTENTTYPES",
                                "ZFAVORITEORDER",
                                "ZFRIENDREQUESTSTATUS",
                                "ZISFRIEND",
                                "ZISHIDDEN",
                                "ZISINADDRESSBOOK",
                                "ZISRECOMMENDED",
                                "ZISREMOVED",
                                "ZISUNREGISTERED",
                                "ZISVIEWED",
                                "ZMYHOMECAPABLE",
                                "ZUSERTYPE",
                                "ZVIDEOCALLCAPABLE",
                                "ZVOICECALLCAPABLE"};
constexpr Column kTexts[] = {"ZMID", "ZNAME", "ZPICTUREURL", "ZSORTABLENAME", "ZSTATUSMESSAGE"};
constexpr Column kTextsNullIfEmpty[] = {"ZADDRESSBOOKNAME", "ZCOUNTRY",      "ZCUSTOMNAME",
                                        "ZPICTURESTATUS",   "ZPROFILEIMAGE", "ZRECOMMENDPARAMS"};
constexpr Column kBase64Blobs[] = {"ZE2EEPUBLICKEYCHAIN", "ZPUBLICKEYCHAIN"};

std::string TextOf(const Json::Value& user, Column column) {
  return JsonUtil::Text(JsonUtil::Member(user, column.name()));
}

int64_t IntegerOf(const Json::Value& user, Column column) {
  const Json::Value& member = JsonUtil::Member(user, column.name());
  if (member.isInt64()) return member.asInt64();
  return member.isConvertibleTo(Json::realValue) ? TruncateToInt64(member.asDouble()) : 0;
}

void SetUser(const Json::Value& user, Row& row) {
  for (const Column column : kIntegers) {
    row.Set(column, static_cast<int32_t>(IntegerOf(user, column)));
  }
  row.Set("ZCREATEDTIME", IntegerOf(user, "ZCREATEDTIME"));
  row.Set("ZSTATUSUPDATEDAT", NullIfZero(IntegerOf(user, "ZSTATUSUPDATEDAT")));
  for (const Column column : kTexts) row.Set(column, TextOf(user, column));
  for (const Column column : kTextsNullIfEmpty) row.Set(column, NullIfEmpty(TextOf(user, column)));
  for (const Column column : kBase64Blobs) {
    row.Set(column, AsBytes(base64_decode(TextOf(user, column))));
  }
}

}  // namespace

int RestoreLineUser(SQLite3Wrapper& db, const Json::Value& user_entries) {
  PreparedQuery find_user(db, "SELECT Z_PK FROM ZUSER WHERE ZMID = ?");
  TableWriter users(db, "ZUSER", {.empty_text_as_null = false});
  for (const Json::Value& user : user_entries) {
    int64_t key = 0;
    RETURN_IF_ERROR(find_user.QueryInt({TextOf(user, "ZMID")}, key));
    if (key == 0) RETURN_IF_ERROR(users.Insert([&](Row& row) { SetUser(user, row); }));
  }
  return kOk;
}

}  // namespace quendal
