#include "whatsapp/android/reader/AndroidKinds.h"

#include <optional>

namespace quendal {
namespace {

template <class Meaning>
struct Number {
  int64_t number;
  Meaning meaning;
};

template <class Meaning, size_t kCount>
std::optional<Meaning> Find(const Number<Meaning> (&table)[kCount], int64_t number) {
  for (const Number<Meaning>& entry : table) {
    if (entry.number == number) return entry.meaning;
  }
  return std::nullopt;
}

constexpr int64_t kAnType11 = 11;
constexpr int64_t kAnTypeEphemeralSetting = 36;

// In a broadcast list these come first. 12 and 14 mean the reverse of what they mean in a group.
constexpr Number<MMessageType> kBroadcastActions[] = {
    {4, kMsgBroadcastAdd},     {7, kMsgBroadcastRemove}, {9, kMsgBroadcastCreated},
    {12, kMsgBroadcastRemove}, {14, kMsgBroadcastAdd},
};

constexpr Number<MMessageType> kActions[] = {
    {kAnActionNone, kMsgMedia},
    {0, kMsgText},
    {1, kMsgGroupNameChanged},
    {kAnActionAdded, kMsgGroupAdd},
    {kAnActionLeft, kMsgGroupLeave},
    {6, kMsgGroupIconChanged},
    {8, kMsgAction8},
    {10, kMsgNumberChangedInGroup},
    {11, kMsgGroupCreated},
    {12, kMsgGroupAdd},
    {13, kMsgGroupLeave},
    {14, kMsgGroupRemove},
    {15, kMsgGroupAdmin},
    {16, kMsgGroupAdminEx},
    {18, kMsgAction18},
    {19, kMsgEncryptionNotice},
    {20, kMsgJoinedByLink},
    {21, kMsgJoinedByLink2},
    {27, kMsgGroupDescriptionChanged},
    {28, kMsgNumberChanged},
    {29, kMsgGroupSettingA},
    {30, kMsgGroupSettingD},
    {31, kMsgGroupSettingC},
    {32, kMsgGroupSettingB},
    {46, kMsgBusinessAction46},
    {47, kMsgBusinessAction47},
    {50, kMsgBusinessAction50},
    {56, kMsgEphemeralSetting},
    {67, kMsgEncryptionNotice},
    {69, kMsgBusinessManagedChat},
    {70, kMsgGroupVoiceCall},
};

constexpr Number<MediaType> kMediaTypes[] = {
    {1, kMediaImage},     {2, kMediaAudio},         {3, kMediaVideo},     {4, kMediaContact},
    {5, kMediaLocation},  {9, kMediaDocument},      {13, kMediaGif},      {14, kMediaContactArray},
    {15, kMediaAnType15}, {16, kMediaLiveLocation}, {20, kMediaSticker},  {23, kMediaAnType23},
    {25, kMediaImage},    {26, kMediaDocument},     {42, kMediaAnType42}, {43, kMediaAnType43},
    {64, kMediaAnType15}, {90, kMediaCall},         {92, kMediaEvent},
};

constexpr Number<CallStatus> kCallResults[] = {
    {2, kCallMissed},    {3, kCallConnected},   {4, kCallDeclined},
    {5, kCallConnected}, {100, kCallConnected},
};

}  // namespace

MMessageType KindOfAndroidMessage(int64_t type, int64_t action, bool in_broadcast) {
  if (type == kAnTypeText || type == kAnTypeSystem || type == kAnTypeTemplate) {
    const auto in_list = in_broadcast ? Find(kBroadcastActions, action) : std::nullopt;
    return in_list ? *in_list : Find(kActions, action).value_or(kMsgMedia);
  }
  if (type == kAnType11 && action == 0) return kMsgAnType11;
  return type == kAnTypeEphemeralSetting ? kMsgEphemeralSetting : kMsgMedia;
}

MediaType MediaTypeOfAndroidType(int64_t type) {
  return Find(kMediaTypes, type).value_or(kMediaUnknown);
}

bool IsFileMedia(MediaType type) {
  return type == kMediaImage || type == kMediaAudio || type == kMediaVideo ||
         type == kMediaDocument || type == kMediaGif || type == kMediaSticker ||
         type == kMediaAnType23;
}

CallStatus CallStatusOfAndroidResult(int64_t call_result) {
  return Find(kCallResults, call_result).value_or(kCallFailed);
}

}  // namespace quendal
