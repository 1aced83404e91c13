// What the merge reads of the phone's chat store, where each step reads it. Set-up checks them all
// at once, so that an older store is refused with every column that it lacks.

#pragma once

#include <string>
#include <string_view>

#include "common/StringUtil.h"
#include "sqlite/SqliteUtil.h"
#include "whatsapp/merge/ios/Twins.h"

namespace quendal::WhatsappStandardIOS {

inline constexpr char kBackupChats[] =
    "SELECT Z_PK, ZARCHIVED, ZHIDDEN, ZSESSIONTYPE, ZUNREADCOUNT, ZCONTACTJID, ZPARTNERNAME "
    "FROM ZWACHATSESSION WHERE ZCONTACTJID IS NOT NULL";
inline constexpr char kGroupInfos[] =
    "SELECT ZCHATSESSION, ZCREATORJID, ZSUBJECTOWNERJID FROM ZWAGROUPINFO";
inline constexpr char kMembers[] =
    "SELECT Z_PK, ZCHATSESSION, ZISACTIVE, ZISADMIN, ZCONTACTNAME, ZMEMBERJID FROM ZWAGROUPMEMBER";
inline constexpr char kMessagePlaces[] =
    "SELECT Z_PK, ZCHATSESSION, ZSORT, ZPARENTMESSAGE, ZSTANZAID, ZMESSAGEDATE FROM ZWAMESSAGE";
inline constexpr char kMediaOwners[] = "SELECT Z_PK, ZMESSAGE FROM ZWAMEDIAITEM";
inline constexpr char kDataItemOwners[] = "SELECT Z_PK, ZMESSAGE FROM ZWAMESSAGEDATAITEM";
inline constexpr char kMessageInfos[] =
    "SELECT Z_PK,ZRECEIPTINFO FROM ZWAMESSAGEINFO WHERE ZMESSAGE = ?";
inline constexpr char kBackupProfilePictures[] =
    "SELECT ZREQUESTDATE,ZJID,ZPATH,ZPICTUREID FROM ZWAPROFILEPICTUREITEM";

// After the queries above, which it views.
inline const std::string_view kPhoneQueries[] = {
    kBackupChats, kGroupInfos,     kMembers,      kMessagePlaces,
    kMediaOwners, kDataItemOwners, kMessageInfos, kBackupProfilePictures,
};

// Those of the messages of a chat in a range of keys and of one media item by key, with the columns
// that a copy takes (Twins.h) as `phone` has them: of a store of an older version, which lacks
// some, what a copy holds without them.
[[nodiscard]] inline int MessageQueryOf(SQLite3Wrapper& phone, std::string& query) {
  std::string columns;
  RETURN_IF_ERROR(
      ColumnsOrStandIns(phone, "ZWAMESSAGE", kMessageColumns, kNewerMessageColumns, columns));
  query = Concat("SELECT m.Z_PK, ZPARENTMESSAGE, ", columns, ", g.ZMEMBERJID FROM ZWAMESSAGE m ",
                 "LEFT JOIN ZWAGROUPMEMBER g ON m.ZGROUPMEMBER = g.Z_PK ",
                 "WHERE m.Z_PK BETWEEN ? AND ? AND m.ZCHATSESSION = ?");
  return kOk;
}
[[nodiscard]] inline int MediaQueryOf(SQLite3Wrapper& phone, std::string& query) {
  std::string columns;
  RETURN_IF_ERROR(
      ColumnsOrStandIns(phone, "ZWAMEDIAITEM", kMediaColumns, kNewerMediaColumns, columns));
  query = Concat("SELECT ", columns, " FROM ZWAMEDIAITEM WHERE Z_PK = ?");
  return kOk;
}

// The columns of a data item that a copy takes, read alike on either side; none is a key. A store
// of an older version may lack any of them, and reads what a converter writes there without a
// value.
inline constexpr char kDataItemColumns[] =
    "ZINDEX, ZOWNSTHUMBNAIL, ZTYPE, ZDATE, ZCHATJID, ZCONTENT1, ZCONTENT2, ZMATCHEDTEXT, "
    "ZSECTIONID, ZSENDERJID, ZSUMMARY, ZTHUMBNAILPATH, ZTITLE";
// Those that a converter writes a value in where it has none; it leaves the others NULL. It numbers
// its one item 0, but a store without ZINDEX does not number its items, so that reads NULL too.
inline constexpr StandIn kOlderDataItemColumns[] = {
    {"ZTYPE", 0},
    {"ZCHATJID", std::nullopt, "p1"},
};

// One data item by key, as `store` has its columns.
[[nodiscard]] inline int DataItemQueryOf(SQLite3Wrapper& store, std::string& query) {
  std::string columns;
  RETURN_IF_ERROR(ColumnsOrStandIns(store, "ZWAMESSAGEDATAITEM", kDataItemColumns,
                                    kOlderDataItemColumns, columns,
                                    OtherColumns::kNullWhereLacking));
  query = Concat("SELECT ", columns, " FROM ZWAMESSAGEDATAITEM WHERE Z_PK = ?");
  return kOk;
}

}  // namespace quendal::WhatsappStandardIOS
