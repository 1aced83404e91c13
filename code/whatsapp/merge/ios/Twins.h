// Of two twins, the phone's row is the original: the row that stays holds every value that a copy
// of the phone's row would hold, and of its media item, and the phone's data items where it has
// any. These alone stay the held row's, each for its reason:
//
//   ZWAMESSAGE
//     Z_PK, ZCHATSESSION, ZSORT        quotes, labels and its chat point at it, in its place
//     Z_ENT, Z_OPT                     the store's own bookkeeping
//     ZMESSAGEINFO                     its receipts: the phone's are not carried
//     ZPARENTMESSAGE, ZMEDIAITEM       what it points at (a held one without an item gets the
//                                      phone's)
//     ZLASTSESSION                     the chat's newest message has it
//     ZGROUPMEMBER                     held where the phone's names one that the merged chat lacks
//     ZTEXT                            held where both hold a text and they differ: an edit
//     ZMESSAGESTATUS                   of a message that the owner sent, held where it comes later
//                                      as a sent message's statuses come (sending 3, on the server
//                                      1, delivered 6, read 5 or 8): receipts may have come on the
//                                      other phone after the move
//     ZSTARRED                         starred where either is: the user's
//   ZWAMEDIAITEM
//     Z_PK, Z_ENT, Z_OPT, ZMESSAGE     its message points at it
//     ZTITLE, of a medium's caption    as ZTEXT: the caption is the medium's text
//     ZMEDIALOCALPATH                  held where the phone's backup lacks the phone's file and the
//                                      held one names a file, which the conversion placed
//     ZXMPPTHUMBPATH                   held where it names one, which the conversion placed
//
// The job's page holds the same table; keep the two alike.

#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "sqlite/ResultRow.h"
#include "sqlite/SqliteUtil.h"
#include "sqlite/Value.h"
#include "whatsapp/ios/MessageColumns.h"
#include "whatsapp/merge/ios/WhatsappStandardData.h"

namespace quendal::WhatsappStandardIOS {

// The columns of a message and of a media item that a copy takes, read alike on either side.
// ZTOJID lies last in the app's message row, and SQLite reads a row's header as far as the first
// column asked for: asked for first, it has the header read in one pass.
inline constexpr char kMessageColumns[] =
    "ZTOJID, ZFLAGS, ZGROUPEVENTTYPE, ZMESSAGETYPE, ZMESSAGESTATUS, ZSTARRED, ZISFROMME, "
    "ZSTANZAID, ZTEXT, ZFROMJID, ZMEDIASECTIONID, ZMESSAGEDATE, ZSENTDATE, "
    "ZCHILDMESSAGESDELIVEREDCOUNT, ZCHILDMESSAGESPLAYEDCOUNT, ZCHILDMESSAGESREADCOUNT, "
    "ZDATAITEMVERSION, ZDOCID, ZENCRETRYCOUNT, ZFILTEREDRECIPIENTCOUNT, ZMESSAGEERRORSTATUS, "
    "ZSPOTLIGHTSTATUS, ZPHASH, ZPUSHNAME";
inline constexpr char kMediaColumns[] =
    "ZFILESIZE, ZMEDIAORIGIN, ZMOVIEDURATION, ZLATITUDE, ZLONGITUDE, ZMEDIALOCALPATH, "
    "ZXMPPTHUMBPATH, ZMEDIAURL, ZMEDIAURLDATE, ZVCARDNAME, ZVCARDSTRING, ZAUTHORNAME, ZTITLE, "
    "ZMEDIAKEY, ZMETADATA, ZCLOUDSTATUS, ZASPECTRATIO, ZHACCURACY, ZCOLLECTIONNAME, "
    "ZTHUMBNAILLOCALPATH";

// Of those, the ones that a store of an older version of the app may lack, and what a copy holds
// without them: what a converter writes there.
inline constexpr StandIn kNewerMessageColumns[] = {
    {"ZCHILDMESSAGESDELIVEREDCOUNT", 0},
    {"ZCHILDMESSAGESPLAYEDCOUNT", 0},
    {"ZCHILDMESSAGESREADCOUNT", 0},
    {"ZDATAITEMVERSION", ios_message::kDataItemVersion},
    {"ZDOCID", std::nullopt},
    {"ZENCRETRYCOUNT", 0},
    {"ZFILTEREDRECIPIENTCOUNT", 0},
    {"ZMESSAGEERRORSTATUS", 0},
    {"ZSPOTLIGHTSTATUS", ios_message::kSpotlightNotIndexed},
    {"ZPHASH", std::nullopt},
    {"ZPUSHNAME", std::nullopt},
};
inline constexpr StandIn kNewerMediaColumns[] = {
    {"ZCLOUDSTATUS", 0},
    {"ZASPECTRATIO", 0},
    {"ZHACCURACY", 0},
    {"ZCOLLECTIONNAME", std::nullopt},
    {"ZTHUMBNAILLOCALPATH", std::nullopt},
};

// What the log counts of a twin whose text or caption stays the held one's, which may be an edit.
inline constexpr char kOtherTexts[] = "texts of the phone that the converted ones differ from";

// A column that the row that stays takes from what the rule below gives it, and its value there.
template <class Record>
struct TwinColumn {
  const char* name;
  Value (*value)(const Record& record);
};

// Those of a message and of a media item: every column above but the keys.
std::span<const TwinColumn<WAMessage>> TwinMessageColumns();
std::span<const TwinColumn<WAMedia>> TwinMediumColumns();

// The bits, by the places in those, of the columns in which two records would store other values:
// of another storage class, number or content.
uint64_t DifferingColumns(const WAMessage& a, const WAMessage& b);
uint64_t DifferingColumns(const WAMedia& a, const WAMedia& b);

// Of a row with those columns, together and in that order, without the keys, which a merge
// renumbers. The text is as it stands.
WAMessage MessageOf(const ResultRow& row);
WAMedia MediaOf(const ResultRow& row);
// The same into a record read before, whose texts keep the room they have: only the keys stay as
// they were.
void ReadMessage(const ResultRow& row, WAMessage& message);
void ReadMedium(const ResultRow& row, WAMedia& medium);

// A transfer that an earlier version wrote may hold a broken text, and a phone's caption or card
// may be broken: each is the same as its repaired form, in which the other side may hold it.
bool IsSameText(std::string_view held, std::string_view phone);

// Whether both hold a text and the texts differ.
bool AreOtherTexts(std::string_view held, std::string_view phone);

// Makes the phone's row `twin`, whose twin `held` is, the row that stays of `held`, as a copy would
// hold it. `is_sender_unknown` tells whether the phone's row names a sender or member that the
// merged chat lacks.
void MakeTwinMessage(const WAMessage& held, WAMessage& twin, bool is_sender_unknown);

// The same for their media items, of a message of the phone's `type`. `has_phone_file` tells
// whether the phone's backup holds the file that its item names.
void MakeTwinMedium(const WAMedia& held, WAMedia& twin, int64_t type, bool has_phone_file);

}  // namespace quendal::WhatsappStandardIOS
