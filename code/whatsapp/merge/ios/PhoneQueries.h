// What the merge reads of the phone's chat store, where each step reads it. Set-up checks them all
// at once, so that an older store is refused with every column that it lacks.

#pragma once

#include <string_view>

namespace quendal::WhatsappStandardIOS {

inline constexpr char kBackupChats[] =
    "SELECT Z_PK, ZARCHIVED, ZSESSIONTYPE, ZUNREADCOUNT, ZCONTACTJID, ZPARTNERNAME "
    "FROM ZWACHATSESSION WHERE ZCONTACTJID IS NOT NULL";
inline constexpr char kGroupInfos[] =
    "SELECT ZCHATSESSION, ZCREATORJID, ZSUBJECTOWNERJID FROM ZWAGROUPINFO";
inline constexpr char kMembers[] =
    "SELECT Z_PK, ZCHATSESSION, ZISACTIVE, ZISADMIN, ZCONTACTNAME, ZMEMBERJID FROM ZWAGROUPMEMBER";
inline constexpr char kMessagePlaces[] =
    "SELECT Z_PK, ZCHATSESSION, ZSORT, ZPARENTMESSAGE, ZSTANZAID FROM ZWAMESSAGE";
inline constexpr char kMessageQuery[] =
    "SELECT m.Z_PK, ZFLAGS, ZGROUPEVENTTYPE, ZMESSAGETYPE, ZMESSAGESTATUS, ZPARENTMESSAGE, "
    "ZSTARRED, ZISFROMME, ZSTANZAID, ZTEXT, ZTOJID, ZFROMJID, ZMEDIASECTIONID, ZMESSAGEDATE, "
    "ZSENTDATE, g.ZMEMBERJID "
    "FROM ZWAMESSAGE m LEFT JOIN ZWAGROUPMEMBER g ON m.ZGROUPMEMBER = g.Z_PK WHERE m.Z_PK = ?";
inline constexpr char kMediaOwners[] = "SELECT Z_PK, ZMESSAGE FROM ZWAMEDIAITEM";
inline constexpr char kMediaQuery[] =
    "SELECT ZFILESIZE, ZMEDIAORIGIN, ZMOVIEDURATION, ZLATITUDE, ZLONGITUDE, ZMEDIALOCALPATH, "
    "ZXMPPTHUMBPATH, ZMEDIAURL, ZVCARDNAME, ZVCARDSTRING, ZAUTHORNAME, ZTITLE, ZMEDIAKEY, "
    "ZMETADATA FROM ZWAMEDIAITEM WHERE Z_PK = ?";
inline constexpr char kMessageInfos[] =
    "SELECT Z_PK,ZRECEIPTINFO FROM ZWAMESSAGEINFO WHERE ZMESSAGE = ?";
inline constexpr char kBackupProfilePictures[] =
    "SELECT ZREQUESTDATE,ZJID,ZPATH,ZPICTUREID FROM ZWAPROFILEPICTUREITEM";

inline constexpr std::string_view kPhoneQueries[] = {
    kBackupChats, kGroupInfos, kMembers,      kMessagePlaces,         kMessageQuery,
    kMediaOwners, kMediaQuery, kMessageInfos, kBackupProfilePictures,
};

}  // namespace quendal::WhatsappStandardIOS
