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
#include <string>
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
// Where the rule may keep the held value, `held_where` is the condition in SQL on the held row
// under which it stays, so that the write leaves the held cell as it is stored. In it `?1` is the
// rule's own verdict where it compares the held value itself (a text or caption that stays: an
// edit), and
// `?2` whether the phone's backup holds the file that the phone's item names.
template <class Record>
struct TwinColumn {
  const char* name;
  Value (*value)(const Record& record);
  const char* held_where = nullptr;
};

// Those of a message and of a media item: every column above but the keys.
std::span<const TwinColumn<WAMessage>> TwinMessageColumns();
std::span<const TwinColumn<WAMedia>> TwinMediumColumns();

// Of a row with those columns, together and in that order, without the keys, which a merge
// renumbers. The text is as it stands.
WAMessage MessageOf(const ResultRow& row);
WAMedia MediaOf(const ResultRow& row);

// A transfer that an earlier version wrote may hold a broken text, and a phone's caption or card
// may be broken: each is the same as its repaired form, in which the other side may hold it.
bool IsSameText(std::string_view held, std::string_view phone);

// Whether both hold a text and the texts differ.
bool AreOtherTexts(std::string_view held, std::string_view phone);

// What the row that stays may keep of its held message: what the rule below asks of it.
struct HeldTwin {
  int64_t key = kNoKey;
  int64_t chat = kNoKey;
  int64_t sort = 0;
  int64_t last_session = kNoKey;
  int64_t media_item = kNoKey;
  int64_t group_member = kNoKey;
  int64_t status = 0;
  bool is_starred = false;
  bool is_phone_text = true;  // Its text is the phone's, or one of them has none.
  std::string text;           // Where that is not known: read only then.
};

// Makes the phone's row `twin`, whose twin `held` is, the row that stays of `held`, as a copy would
// hold it, but for the values that the write keeps by `held_where`. `is_sender_unknown` tells
// whether the phone's row names a sender or member that the merged chat lacks.
void MakeTwinMessage(const HeldTwin& held, WAMessage& twin, bool is_sender_unknown);

// Whether the row that stays keeps its held text, which the phone's differs from: an edit.
bool KeepsHeldText(const HeldTwin& held, std::string_view phone_text);

// Whether the phone's item `twin`, of a message of the phone's `type`, has a caption that the held
// one's may differ from: only then is the held caption asked for. A media item's other values are
// the phone's item's, as a copy holds them, but for those that the write keeps by `held_where`.
bool HasCaption(const WAMedia& twin, int64_t type);

// Whether the media item that stays keeps its held caption, as a text.
bool KeepsHeldCaption(std::string_view held_title, std::string_view phone_title);

}  // namespace quendal::WhatsappStandardIOS
