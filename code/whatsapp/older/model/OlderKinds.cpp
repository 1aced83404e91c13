#include "whatsapp/older/model/OlderKinds.h"

#include <utility>

#include "whatsapp/android/reader/AndroidKinds.h"

namespace quendal {
namespace {

// The kinds of the intermediate model that have another number here.
constexpr std::pair<MMessageType, MMessageKind> kRenumbered[] = {
    {kMsgGroupSettingD, MMessageKind::kGroupSetting2},
    {kMsgGroupSettingC, MMessageKind::kGroupSetting3},
    {kMsgGroupSettingB, MMessageKind::kGroupSetting4},
    {kMsgEphemeralSetting, MMessageKind::kDisappearingSetting},
    {kMsgBusinessManagedChat, MMessageKind::kChatWithManagedBusiness},
    {kMsgAction18, MMessageKind::kAction18},
    {kMsgGroupVoiceCall, MMessageKind::kGroupCall},
};

// Android's later media types are unknown to this model.
constexpr int64_t kLastMediaType = 43;

}  // namespace

MMessageKind GetAnMessageType(int64_t type, int64_t media_size, bool in_broadcast) {
  const MMessageType kind = KindOfAndroidMessage(type, media_size, in_broadcast);
  if (kind <= kMsgGroupSettingA) return static_cast<MMessageKind>(kind);
  for (const auto& [there, here] : kRenumbered) {
    if (there == kind) return here;
  }
  return MMessageKind::kMedia;
}

MMediaKind GetAnMessageMediaType(int64_t type) {
  const MediaType kind = type <= kLastMediaType ? MediaTypeOfAndroidType(type) : kMediaUnknown;
  if (kind <= kMediaAnType23) return static_cast<MMediaKind>(kind);
  if (kind == kMediaAnType42) return MMediaKind::kViewOnceImage;
  return kind == kMediaAnType43 ? MMediaKind::kViewOnceVideo : MMediaKind::kNone;
}

}  // namespace quendal
