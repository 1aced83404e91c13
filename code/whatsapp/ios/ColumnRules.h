// Values of the iOS chat database that every job writing one derives in the same way.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quendal {

// A chat's ZPARTNERNAME: `name`, or "WhatsApp" for the messenger's own account when that has none
// worth showing.
std::string_view PartnerName(std::string_view jid, std::string_view name);

// A chat's ZSPOTLIGHTSTATUS.
inline constexpr int kSpotlightGroup = 1;
inline constexpr int kSpotlightOther = -5;

// The ZFLAGS of a chat outside any community.
inline constexpr int kChatFlags = 0x110;

// A message's ZMESSAGESTATUS for its Android status.
int AnStatusToIosStatus(int64_t android_status, bool from_me, bool is_group);

// The ZINDEX of a converted link's one data item. The app numbers a message's items from 0, and
// readers take a link's summary from item 0.
inline constexpr int kFirstDataItem = 0;

// The section under which the app files a medium or a link: the local year and month, "2024-03".
std::string MonthSectionId(int64_t unix_seconds);

}  // namespace quendal
