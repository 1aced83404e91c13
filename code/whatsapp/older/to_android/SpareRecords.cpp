#include "whatsapp/older/to_android/SpareRecords.h"

#include <bit>
#include <utility>

#include "common/BytePacking.h"
#include "common/Log.h"
#include "common/StringUtil.h"
#include "whatsapp/model/ContactId.h"

namespace quendal::older_to_android {
namespace {

constexpr size_t kImageHead = 378;
constexpr size_t kVideoHead = 415;
constexpr size_t kAudioHead = 378;
constexpr size_t kTail = 10;

Bytes Splice(ByteView model, size_t head, std::string_view text) {
  if (model.size() < head || !std::in_range<uint8_t>(text.size())) {
    LogAt(kLogWarning, "The record is left empty: its template is too short or a text too long.");
    return {};
  }
  Bytes record = ToBytes(model.first(head));
  record.push_back(static_cast<uint8_t>(text.size()));
  CombineByte(AsBytes(text), record);
  CombineByte(model.last(kTail), record);
  return record;
}

}  // namespace

Bytes MakeImageThumbImage(ByteView image_template, std::string_view text) {
  return Splice(image_template, kImageHead, text);
}

Bytes MakeVideoThumbImage(ByteView video_template, std::string_view text) {
  return Splice(video_template, kVideoHead, text);
}

Bytes MakeAudioThumbImage(ByteView audio_template, std::string_view text) {
  return Splice(audio_template, kAudioHead, text);
}

Bytes PackFloatToBytes(float value, bool big_endian) {
  return PackToBinary(std::bit_cast<uint32_t>(value), sizeof value, big_endian);
}

std::set<std::string> GetVcardJids(std::string_view vcard) {
  constexpr std::string_view kBeforeNumber = "waid=";
  std::set<std::string> jids;
  for (size_t at = vcard.find(kBeforeNumber); at != vcard.npos; at = vcard.find(kBeforeNumber)) {
    vcard.remove_prefix(at + kBeforeNumber.size());
    const size_t colon = vcard.find(':');
    if (colon == vcard.npos) break;
    jids.insert(Concat(vcard.substr(0, colon), "@", kJidServerUser));
  }
  return jids;
}

}  // namespace quendal::older_to_android
