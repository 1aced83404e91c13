#include "line/ios/writer/ContentMetadata.h"

#include <span>
#include <string>
#include <utility>

#include "common/StringUtil.h"
#include "common/Unicode.h"
#include "line/ios/writer/ArchiveObjects.h"
#include "line/model/LineKinds.h"
#include "plist/PlistUtil.h"

namespace quendal::line {
namespace {

using Msg = LineData::Msg;

constexpr Column kContentMetaDataField = "ZCONTENTMETADATA";

// ZCONTENTTYPE of an image that lies on a web server.
constexpr int kLinkedImageType = 96;

// A member of an archive that is copied from the message's parameter of the same name. One that
// the message lacks is archived as an empty text.
enum Form { kText, kUtf16, kTextIfPresent };
struct Copied {
  const char* key;
  Form form = kText;
};

constexpr Copied kLinkedImage[] = {
    {"DOWNLOAD_URL"}, {"AGENT_LINK"}, {"AGENT_NAME", kUtf16}, {"AGENT_ICON"}, {"PREVIEW_URL"}};
constexpr Copied kSticker[] = {{"STKID"}, {"STKPKGID"}, {"STKOPT"}, {"STKTXT"}, {"STKVER"}};
constexpr Copied kContact[] = {
    {"displayName", kUtf16}, {"mid", kTextIfPresent}, {"vCard", kTextIfPresent}};
constexpr Copied kFile[] = {{"FILE_SIZE"}, {"FILE_EXPIRE_TIMESTAMP"}};
constexpr Copied kSystem[] = {
    {"LOC_ARGS", kUtf16}, {"LOC_KEY"}, {"NOTIFICATION_DISABLED"}, {"SKIP_BADGE_COUNT"}};
constexpr Copied kGroupCall[] = {
    {"TYPE"},     {"RESULT"},   {"SKIP_BADGE_COUNT"}, {"VERSION"},     {"CAUSE"},
    {"DURATION"}, {"GC_PROTO"}, {"GC_MEDIA_TYPE"},    {"GC_CHAT_MID"}, {"GC_EVT_TYPE"}};
constexpr Copied kOtherFeatures[] = {
    {"WIDTH_DIP"},        {"USE_FULL_WIDTH"},   {"HTML_CONTENT", kUtf16},
    {"BACKGROUND_COLOR"}, {"USE_ROUND_CORNER"}, {"USE_HORIZONTAL_SCROLL"}};
constexpr Copied kSchedule[] = {{"FLEX_JSON", kUtf16}};
constexpr Copied kGroupAlbum[] = {{"height"},      {"width"},     {"locKey"},
                                  {"postEndUrl"},  {"mediaOid"},  {"previewMedias"},
                                  {"contentType"}, {"mediaType"}, {"mediaCount"},
                                  {"serviceType"}, {"cafeId"},    {"albumName", kUtf16}};
constexpr Copied kAdvertise[] = {
    {"ALT_TEXT", kUtf16}, {"BOT_TRACK"}, {"MARKUP_JSON"}, {"DOWNLOAD_URL"}};

PlistDictionary CopyParameters(const Msg& msg, std::span<const Copied> members) {
  PlistDictionary archive;
  for (const auto& [key, form] : members) {
    const std::string& value = msg.extra[key];
    if (form == kUtf16) {
      archive[key] = Utf8ToUtf16(value);
    } else if (form == kText || !value.empty()) {
      archive[key] = value;
    }
  }
  return archive;
}

// Some kinds repeat the server id.
PlistDictionary WithSeq(const Msg& msg, PlistDictionary archive) {
  archive["seq"] = msg.server_id;
  return archive;
}

PlistDictionary WithThumbnail(PlistDictionary archive = {}) {
  archive["_thumbnailDataIndex"] = 1;
  return archive;
}

void SetCoordinates(Row& row, Value latitude, Value longitude) {
  row.Set("ZLATITUDE", latitude);
  row.Set("ZLONGITUDE", longitude);
}

PlistDictionary _EnrichMsgTextInfo(const Msg& msg) {
  PlistDictionary archive;
  _MsgTextAddMentionInfo(msg, archive);
  _MsgTextAddReplayInfo(msg, archive);
  return archive;
}

PlistDictionary _EnrichMsgImageInfo(Row& row, const Msg& msg) {
  SetCoordinates(row, msg.image_width, msg.image_height);
  PlistDictionary archive;
  if (!msg.extra["DOWNLOAD_URL"].empty()) {
    row.Set("ZCONTENTTYPE", kLinkedImageType);
    archive = CopyParameters(msg, kLinkedImage);
  }
  archive["OBS_CONTENT_INFO"] = ImageContentInfo(msg);
  return WithThumbnail(std::move(archive));
}

PlistDictionary _EnrichMsgStickerInfo(Row& row, const Msg& msg) {
  SetCoordinates(row, msg.extra["STKID"], msg.extra["STKID"]);
  PlistDictionary archive = WithSeq(msg, CopyParameters(msg, kSticker));
  _MsgTextAddReplayInfo(msg, archive);
  return archive;
}

PlistDictionary _EnrichMsgFileInfo(const Msg& msg) {
  PlistDictionary archive = WithSeq(msg, CopyParameters(msg, kFile));
  archive["FILE_NAME"] = Utf8ToUtf16(msg.extra.file_name);
  return archive;
}

PlistDictionary _EnrichMsgLocationInfo(Row& row, const Msg& msg) {
  row.Set("ZTEXT", Concat(msg.location_name, "\t", msg.location_address));
  SetCoordinates(row, msg.latitude, msg.longitude);
  return WithThumbnail();
}

// The mid of whom a system message is about: its first argument if that is a known user, and
// otherwise its sender.
std::string SubjectOf(const Msg& msg, const LineData& data) {
  const std::string& arguments = msg.extra["LOC_ARGS"];
  std::string first = arguments.substr(0, arguments.find(kArgumentSeparator));
  if (arguments.empty() || data.users.contains(first)) return first;
  return msg.from_mid.empty() ? data.account_mid : msg.from_mid;
}

void _ConvertToSystemMsg(Row& row, PlistDictionary& archive, const std::string& subject_mid,
                         std::string_view type_name, const LineData& data) {
  archive["systemMessageTypeName"] = std::string(type_name);
  archive["systemMessageLocArgs"] = _GenSystemMessageLocArgsNsObject(subject_mid, data);
  row.Set("ZSENDER", nullptr);
}

PlistDictionary _EnrichMsgSystemInfo(Row& row, const Msg& msg, const LineData& data) {
  PlistDictionary archive = WithSeq(msg, CopyParameters(msg, kSystem));
  if (msg.extra["LOC_KEY"] == "A_MC") archive["LOC_KEY"] = std::string("C_MI");
  _ConvertToSystemMsg(row, archive, SubjectOf(msg, data), msg.extra.system_message_type_name, data);
  return archive;
}

PlistDictionary _EnrichMsgGroupCallInfo(Row& row, const Msg& msg, const LineData& data) {
  PlistDictionary archive = CopyParameters(msg, kGroupCall);
  archive["GC_IGNORE_NO_FAILBACK"] = msg.extra["GC_IGNORE_ON_FAILBACK"];  // Spelt apart indeed.
  const bool has_ended = msg.extra["GC_EVT_TYPE"] == "E";
  if (has_ended) _ConvertToSystemMsg(row, archive, /*subject_mid=*/"", "GroupCallEnded", data);
  return archive;
}

// A message that is drawn from markup, and brings a plain text to stand in for it.
PlistDictionary EnrichMarkup(Row& row, const Msg& msg, std::span<const Copied> members) {
  if (const std::string& text = msg.extra["ALT_TEXT"]; !text.empty()) row.Set("ZTEXT", text);
  return CopyParameters(msg, members);
}

PlistDictionary _EnrichMsgAdvertiseInfo(const Msg& msg) {
  PlistDictionary archive = CopyParameters(msg, kAdvertise);
  archive["NOTIFICATION_DISABLED"] = "true";
  archive["BOT_CHECK"] = "1";
  archive["SPEC_REV"] = "1";
  return archive;
}

// Sets the columns of the message's kind, and returns the members of its archive.
PlistDictionary Enrich(Row& row, const Msg& msg, const LineData& data) {
  using enum LineData::MsgType;
  switch (msg.type) {
    case Text:
      return _EnrichMsgTextInfo(msg);
    case Image:
      return _EnrichMsgImageInfo(row, msg);
    case Video:
      SetCoordinates(row, msg.image_width, msg.image_height);
      return WithThumbnail();
    case Voice:
      row.Set("ZLATITUDE", msg.extra["DURATION"]);
      return {};
    case Sticker:
      return _EnrichMsgStickerInfo(row, msg);
    case Contact:
      return WithSeq(msg, CopyParameters(msg, kContact));
    case File:
      return _EnrichMsgFileInfo(msg);
    case Location:
      return _EnrichMsgLocationInfo(row, msg);
    case System:
      return _EnrichMsgSystemInfo(row, msg, data);
    case GroupCall:
      return _EnrichMsgGroupCallInfo(row, msg, data);
    case OtherFeatures:
      return EnrichMarkup(row, msg, kOtherFeatures);
    case Schedule:
      return EnrichMarkup(row, msg, kSchedule);
    case GroupAlbum:
      return CopyParameters(msg, kGroupAlbum);
    case Advertise:
      return _EnrichMsgAdvertiseInfo(msg);
    default:
      return {};
  }
}

}  // namespace

void _EnrichMsgExtraInfo(Row& row, const Msg& msg, const LineData& data) {
  const PlistDictionary members = Enrich(row, msg, data);
  if (members.empty()) return;
  Bytes archive;
  PlistUtil::NsSerialization(members, archive);
  row.Set(kContentMetaDataField, archive);
}

}  // namespace quendal::line
