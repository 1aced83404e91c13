#include "whatsapp/android/JavaRecords.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "common/ByteReader.h"
#include "common/GuidUtil.h"
#include "common/Log.h"
#include "common/TimeUtil.h"
#include "whatsapp/android/MessageText.h"

namespace quendal {
namespace {

constexpr uint32_t kStreamHeader = 0xACED0005;
constexpr uint8_t kStringTag = 0x74;
constexpr uint8_t kEndOfBlockTag = 0x78;

// A stretch of a template, from `begin` up to but not including `end`.
struct Stretch {
  size_t begin;
  size_t end;
};

// "multcard" and "broadcast": an ArrayList.
constexpr Stretch kBeforeSize = {0, 47};
constexpr Stretch kBeforeCapacity = {47, 49};

// "undownload".
constexpr Stretch kMediaKey = {878, 910};
constexpr size_t kKeyOffsetOnIos = 2;

// "media_new". The gaps hold the template's own values.
constexpr Stretch kBeforeFileSize = {0, 668};
constexpr Stretch kBeforeHeight = {676, 685};
constexpr Stretch kBeforeRatio = {697, 710};
constexpr Stretch kBeforeWidth = {715, 733};
constexpr Stretch kBeforeServerPath = {737, 739};
constexpr Stretch kBeforeDevicePath = {854, 897};
constexpr Stretch kBeforeId = {948, 958};
constexpr Stretch kAfterId = {996, 999};

constexpr std::string_view kEmojisDroppedFromCards[] = {"\xF0\x9F\x8D\x91"};

constexpr uint8_t kServerPathKey = 0x22;  // Field 4, length-delimited.
constexpr std::string_view kPlaceholderServerPath =
    "/v/t62.7119-24/26860679_395837511170340_8438018454370396201_n.enc"
    "?oh=a0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5&oe=CAACEE1C";

// Builds a record, and remembers whether anything did not fit.
class Record {
 public:
  explicit Record(ByteView model = {}) : model_(model) {}

  Record& Copy(Stretch stretch) {
    if (stretch.end > model_.size()) return Spoil("its template is too short");
    return Append(model_.subspan(stretch.begin, stretch.end - stretch.begin));
  }
  Record& CopyLastByte() { return model_.empty() ? Copy({0, 1}) : Append(model_.last(1)); }

  Record& Append(ByteView bytes) {
    CombineByte(bytes, bytes_);
    return *this;
  }

  // As wide as its type.
  Record& Number(std::integral auto number) {
    AppendBigEndian(number, sizeof number, bytes_);
    return *this;
  }

  Record& Text(std::string_view text) {
    if (text.size() > std::numeric_limits<uint16_t>::max()) return Spoil("a text is too long");
    return Number(static_cast<uint16_t>(text.size())).Append(AsBytes(text));
  }

  Record& List(uint32_t count, const std::vector<std::string>& elements) {
    Copy(kBeforeSize).Number(count).Copy(kBeforeCapacity).Number(count);
    for (const std::string& element : elements) Number(kStringTag).Text(element);
    return *this;
  }

  Bytes Finish(SourceLocation where = SourceLocation::current()) {
    if (fault_ == nullptr) return std::move(bytes_);
    LogAt(kLogWarning, {"The record is left empty: %s.", where}, fault_);
    return {};
  }

 private:
  Record& Spoil(const char* fault) {
    fault_ = fault;
    return *this;
  }

  ByteView model_;
  Bytes bytes_;
  const char* fault_ = nullptr;
};

int32_t Pixels(double size) {
  using Limits = std::numeric_limits<int32_t>;
  return static_cast<int32_t>(
      std::clamp<int64_t>(TruncateToInt64(size), Limits::min(), Limits::max()));
}

std::string_view ServerPath(ByteView metadata) {
  constexpr size_t kKeyAndLength = 2;
  if (metadata.size() <= kKeyAndLength || metadata[0] != kServerPathKey ||
      metadata.size() < kKeyAndLength + metadata[1]) {
    return kPlaceholderServerPath;
  }
  ByteReader reader(metadata.subspan(1));
  const std::optional<uint64_t> length = reader.ReadVarint();
  if (!length) return kPlaceholderServerPath;
  const std::string_view rest = AsChars(reader.rest());
  return rest.substr(0, *length <= rest.size() ? *length : metadata[1]);
}

}  // namespace

Bytes MakeJidsThumbImage(ByteView multcard_template, const std::vector<std::string>& jids) {
  return Record(multcard_template).List(jids.size(), jids).CopyLastByte().Finish();
}

Bytes MakeMultcardRawData(ByteView multcard_template, std::string_view vcards, int64_t count) {
  std::vector<std::string> cards = SplitVCardString(vcards);
  for (std::string& card : cards) {
    for (const std::string_view emoji : kEmojisDroppedFromCards) eraseAllSubStr(card, emoji);
  }
  return Record(multcard_template).List(count, cards).CopyLastByte().Finish();
}

Bytes MakeBroadcastThumbImage(ByteView broadcast_template, const std::vector<std::string>& jids) {
  if (jids.empty()) return {};
  return Record(broadcast_template).List(jids.size(), jids).Number(kEndOfBlockTag).Finish();
}

Bytes MakeChangeNumberThumbImage(std::string_view text) {
  if (text.empty()) return {};
  return Record().Number(kStreamHeader).Number(kStringTag).Text(text).Finish();
}

Bytes MakeUnDownloadThumbImage(ByteView undownload_template, ByteView ios_media_key) {
  constexpr size_t kKeySize = kMediaKey.end - kMediaKey.begin;
  const Stretch whole = {0, std::max(undownload_template.size(), kMediaKey.end)};
  Bytes record = Record(undownload_template).Copy(whole).Finish();
  if (!record.empty() && ios_media_key.size() > kKeyOffsetOnIos + kKeySize) {
    std::ranges::copy(ios_media_key.subspan(kKeyOffsetOnIos, kKeySize), &record[kMediaKey.begin]);
  }
  return record;
}

Bytes MakeNewMediaDataThumbImage(ByteView media_new_template, const DownloadedMedia& media) {
  const bool is_voice_note = media.type == kMediaAudio && media.mime_type == kVoiceNoteMimeType;
  const bool has_ratio =
      media.type == kMediaImage || media.type == kMediaVideo || media.type == kMediaGif;
  const uint8_t has_picture = has_ratio || media.type == kMediaSticker;
  const int32_t width = Pixels(media.width);
  const int32_t height = Pixels(media.height);
  const float ratio = has_ratio && width != 0 ? static_cast<float>(height) / width : 0.0F;

  Record record(media_new_template);
  record.Copy(kBeforeFileSize).Number(is_voice_note ? int64_t{0} : media.file_size);
  record.Copy(kBeforeHeight).Number(height).Number(media.timestamp);
  record.Copy(kBeforeRatio).Number(std::bit_cast<uint32_t>(ratio)).Number(has_picture);
  record.Copy(kBeforeWidth).Number(width);
  record.Copy(kBeforeServerPath).Text(ServerPath(media.metadata));
  record.Copy(kBeforeDevicePath).Text(media.device_path);
  record.Copy(kBeforeId).Text(NewGuid());
  return record.Copy(kAfterId).Finish();
}

bool DecodeVarIntLittleEnd(ByteView data, size_t& position, uint64_t& value) {
  ByteReader reader(data);
  const std::optional<uint64_t> number = reader.Skip(position) ? reader.ReadVarint() : std::nullopt;
  value = number.value_or(0);
  position = data.size() - (number ? reader.rest().size() : 0);
  return number.has_value();
}

}  // namespace quendal
