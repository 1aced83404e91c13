#include "common/JsonListWriter.h"

#include <algorithm>
#include <utility>

namespace quendal {
namespace {

constexpr size_t kRoomForRecord = 4096;
constexpr size_t kGrowthFactor = 5;

bool NeedsEscape(unsigned char c) { return c < ' ' || c > '~' || c == '"' || c == '\\'; }

}  // namespace

JsonListWriter::JsonListWriter(JsonStyle style, std::string_view name)
    : JsonListWriter(style, /*head=*/{}, name) {}

JsonListWriter::JsonListWriter(JsonStyle style, std::initializer_list<Member> head,
                               std::string_view name)
    : indentation_(JsonUtil::Indentation(style)), list_depth_(name.empty() ? 0 : 1) {
  if (name.empty()) return;
  text_ += '{';
  for (const Member& member : head) {
    WriteMember(member, list_depth_);
    text_ += ',';
  }
  StartLine(list_depth_);
  WriteName(name);
}

void JsonListWriter::Add(std::initializer_list<Member> record) {
  // A list runs to many megabytes. Room that is never written costs nothing, while each move of the
  // text does.
  if (text_.capacity() - text_.size() < kRoomForRecord) {
    text_.reserve(kGrowthFactor * (text_.size() + kRoomForRecord));
  }
  if (empty_ && list_depth_ > 0) StartLine(list_depth_);
  text_ += empty_ ? '[' : ',';
  empty_ = false;

  StartLine(list_depth_ + 1);
  for (const Member& member : record) {
    text_ += &member == record.begin() ? '{' : ',';
    WriteMember(member, list_depth_ + 2);
  }
  StartLine(list_depth_ + 1);
  text_ += '}';
}

std::string JsonListWriter::Finish() && {
  if (!empty_) StartLine(list_depth_);
  text_ += empty_ ? "null" : "]";
  if (list_depth_ > 0) text_ += "\n}";
  return std::move(text_);
}

void JsonListWriter::StartLine(int depth) {
  text_ += '\n';
  for (int level = 0; level < depth; ++level) text_ += indentation_;
}

void JsonListWriter::WriteMember(const Member& member, int depth) {
  StartLine(depth);
  WriteName(member.name);
  std::visit([this](auto value) { Write(value); }, member.value);
}

void JsonListWriter::WriteName(std::string_view name) {
  Write(name);
  text_ += " : ";
}

void JsonListWriter::Write(std::string_view text) {
  if (std::ranges::none_of(text, NeedsEscape)) {
    text_.append(1, '"').append(text).append(1, '"');
  } else if (text.find('\0') == std::string_view::npos) {
    text_ += Json::valueToQuotedString(std::string(text).c_str());
  } else {
    text_ += JsonUtil::JsonToString(std::string(text));
  }
}

void JsonListWriter::Write(int64_t number) { text_ += std::to_string(number); }

}  // namespace quendal
