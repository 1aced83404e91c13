// What the merge reads of the phone's chat store, where each step reads it. Set-up checks them all
// at once, so that an older store is refused with every column that it lacks.

#pragma once

#include <string>
#include <string_view>

#include "common/StringUtil.h"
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
inline const std::string kMessageQuery =
    Concat("SELECT m.Z_PK, ZPARENTMESSAGE, ", kMessageColumns, ", g.ZMEMBERJID FROM ZWAMESSAGE m ",
           "LEFT JOIN ZWAGROUPMEMBER g ON m.ZGROUPMEMBER = g.Z_PK WHERE m.Z_PK = ?");
inline constexpr char kMediaOwners[] = "SELECT Z_PK, ZMESSAGE FROM ZWAMEDIAITEM";
inline const std::string kMediaQuery =
    Concat("SELECT ", kMediaColumns, " FROM ZWAMEDIAITEM WHERE Z_PK = ?");
inline constexpr char kMessageInfos[] =
    "SELECT Z_PK,ZRECEIPTINFO FROM ZWAMESSAGEINFO WHERE ZMESSAGE = ?";
inline constexpr char kBackupProfilePictures[] =
    "SELECT ZREQUESTDATE,ZJID,ZPATH,ZPICTUREID FROM ZWAPROFILEPICTUREITEM";

// After the queries above, which it views.
inline const std::string_view kPhoneQueries[] = {
    kBackupChats, kGroupInfos, kMembers,      kMessagePlaces,         kMessageQuery,
    kMediaOwners, kMediaQuery, kMessageInfos, kBackupProfilePictures,
};

}  // namespace quendal::WhatsappStandardIOS
