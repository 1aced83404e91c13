#include "line/model/LineKinds.h"

#include <algorithm>
#include <span>
#include <utility>

#include "common/StringUtil.h"

namespace quendal::line {
namespace {

using enum LineData::MsgType;

constexpr KindNumbers kWrittenAs[] = {
    {Text, kAndroidTypeMessage, 0, 0},       {Image, kAndroidTypeMessage, 1, 1},
    {Video, kAndroidTypeMessage, 2, 2},      {Voice, kAndroidTypeMessage, 3, 3},
    {Sticker, kAndroidTypeSticker, 7, 7},    {Contact, kAndroidTypeMessage, 13, 13},
    {File, kAndroidTypeMessage, 14, 14},     {Location, kAndroidTypeMessage, 15, 100},
    {System, kAndroidTypeChatEvent, 18, 18}, {GroupCall, kAndroidTypeNone, 0, 6},
    {OtherFeatures, kAndroidTypeNone, 4, 4}, {Schedule, kAndroidTypeNone, 22, 5},
    {IosType6, kAndroidTypeCall, 6, 0},      {IosType16, kAndroidTypeNone, 16, 0},
    {GroupAlbum, kAndroidTypeNone, 0, 16},   {Advertise, kAndroidTypeNone, 0, 17},
};
constexpr KindNumbers kUnknownKind = {Text, kAndroidTypeNone, 0, 0};

struct ReadAs {
  int64_t number;
  LineData::MsgType kind;
};

constexpr ReadAs kAttachmentTypes[] = {
    {1, Image},      {2, Video},    {3, Voice},     {4, OtherFeatures}, {6, GroupCall},
    {7, Sticker},    {13, Contact}, {14, File},     {15, Location},     {16, GroupAlbum},
    {17, Advertise}, {18, System},  {22, Schedule},
};

constexpr ReadAs kIosContentTypes[] = {
    {1, Image},    {2, Video},      {3, Voice},    {4, OtherFeatures}, {5, Schedule},
    {6, IosType6}, {7, Sticker},    {13, Contact}, {14, File},         {16, IosType16},
    {18, System},  {100, Location}, {112, Image},
};

LineData::MsgType KindIn(std::span<const ReadAs> table, int64_t number) {
  const auto found = std::ranges::find(table, number, &ReadAs::number);
  return found != table.end() ? found->kind : Text;
}

}  // namespace

std::vector<ListedMember> ListedMembers(std::string_view text) {
  constexpr size_t kLinesPerMember = 3;
  std::vector<std::string> lines = StrUtil::Split(text, "\n");
  std::vector<ListedMember> members;
  for (size_t i = 1; i < lines.size(); i += kLinesPerMember) {
    members.push_back({.mid = std::move(lines[i])});
    if (i + 1 < lines.size()) members.back().name = std::move(lines[i + 1]);
  }
  return members;
}

const KindNumbers& NumbersOf(LineData::MsgType kind) {
  const auto* const found = std::ranges::find(kWrittenAs, kind, &KindNumbers::kind);
  return found != std::end(kWrittenAs) ? *found : kUnknownKind;
}

LineData::MsgType KindOfAttachmentType(int64_t attachment_type) {
  return KindIn(kAttachmentTypes, attachment_type);
}

LineData::MsgType KindOfIosContentType(int64_t content_type) {
  return KindIn(kIosContentTypes, content_type);
}

}  // namespace quendal::line
