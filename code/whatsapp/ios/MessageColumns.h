// Values of ZWAMESSAGE that the converters to iOS and the merge write alike.

#pragma once

#include "sqlite/Row.h"

namespace quendal::ios_message {

// ZMESSAGETYPE.
enum IosType {
  kText = 0,
  kImage = 1,
  kVideo = 2,
  kAudio = 3,
  kContact = 4,
  kLocation = 5,
  kGroupEvent = 6,
  kLink = 7,
  kDocument = 8,
  kNotice = 10,
  kGif = 11,
  kWaiting = 12,
  kDeleted = 14,
  kSticker = 15,
  kProduct = 26,
  kViewOnceImage = 38,
  kViewOnceVideo = 39,
  kCall = 59,
  kEvent = 63,
};

// The values of ZGROUPEVENTTYPE that the kind alone does not decide.
inline constexpr int kEventLinkPreview = 2;
inline constexpr int kEventNumberChangedTo = 5;
inline constexpr int kEventNumberChangedFrom = 6;
inline constexpr int kEventSeveralAdded = 50;

inline constexpr int kFlagSeveralContacts = 16;

// What a converter writes in ZDATAITEMVERSION and ZSPOTLIGHTSTATUS.
inline constexpr int kDataItemVersion = 3;
inline constexpr int kSpotlightNotIndexed = -32768;

// The columns that are the same in every message that a converter writes.
inline void SetFixedColumns(Row& row) {
  row.Set("ZCHILDMESSAGESDELIVEREDCOUNT", 0);
  row.Set("ZCHILDMESSAGESPLAYEDCOUNT", 0);
  row.Set("ZCHILDMESSAGESREADCOUNT", 0);
  row.Set("ZDATAITEMVERSION", kDataItemVersion);
  row.Set("ZENCRETRYCOUNT", 0);
  row.Set("ZFILTEREDRECIPIENTCOUNT", 0);
  row.Set("ZMESSAGEERRORSTATUS", 0);
  row.Set("ZSPOTLIGHTSTATUS", kSpotlightNotIndexed);
}

}  // namespace quendal::ios_message
