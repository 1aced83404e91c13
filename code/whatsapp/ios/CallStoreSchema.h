// The call history of the iOS app, a Core Data store. An aggregate event is one line of the app's
// list of calls, and stands for a run of like calls.

#pragma once

#include <span>
#include <string_view>

#include "coredata/Store.h"

namespace quendal {

inline constexpr Entity kEntityAggregateCall{1, "WAAggregateCallEvent", "ZWAAGGREGATECALLEVENT"};
inline constexpr Entity kEntityCall{2, "WACDCallEvent", "ZWACDCALLEVENT"};
inline constexpr Entity kEntityCallParticipant{3, "WACDCallEventParticipant",
                                               "ZWACDCALLEVENTPARTICIPANT"};
inline constexpr Entity kEntityJoinableCall{4, "WAJoinableCallEvent", "ZWAJOINABLECALLEVENT"};
inline constexpr Entity kEntityJoinableCallParticipant{5, "WAJoinableCallEventParticipant",
                                                       "ZWAJOINABLECALLEVENTPARTICIPANT"};
inline constexpr Entity kEntityUpcomingCall{6, "WAUpcomingCallEvent", "ZWAUPCOMINGCALLEVENT"};

inline constexpr Entity kCallStoreEntities[] = {
    kEntityAggregateCall,           kEntityCall,
    kEntityCallParticipant,         kEntityJoinableCall,
    kEntityJoinableCallParticipant, kEntityUpcomingCall,
};

// The statements that create the store, in order. They leave it in WAL mode.
std::span<const std::string_view> CallStoreSchema();

}  // namespace quendal
