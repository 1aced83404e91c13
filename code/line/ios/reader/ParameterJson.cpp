#include "line/ios/reader/ParameterJson.h"

#include <string_view>

#include "common/StringUtil.h"
#include "plist/PlistUtil.h"

namespace quendal::line {
namespace {

using boost::any_cast;

constexpr std::string_view kOnObs = R"({"onObs": true)";

// A mention map has its class and a count, and three members for each person mentioned.
constexpr ptrdiff_t kFixedMentionMembers = 2;
constexpr ptrdiff_t kMembersPerMention = 3;

// Characters beyond ASCII stay as they are.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < ' ') {
      quoted += _StringPrint("\\u%04x", c);
    } else {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
  }
  return quoted + '"';
}

// By JSON's grammar, which is stricter than any number parser's: "007", "+1" and "1." are none.
bool IsJsonNumber(std::string_view text) {
  const auto take_one_of = [&](std::string_view wanted) {
    const bool found = !text.empty() && wanted.find(text.front()) != std::string_view::npos;
    if (found) text.remove_prefix(1);
    return found;
  };
  const auto take_digits = [&] {
    const size_t size = text.size();
    while (take_one_of("0123456789")) continue;
    return text.size() < size;
  };

  take_one_of("-");
  if (!take_one_of("0") && !take_digits()) return false;
  if (take_one_of(".") && !take_digits()) return false;
  if (take_one_of("eE")) {
    take_one_of("+-");
    if (!take_digits()) return false;
  }
  return text.empty();
}

// With its leading comma; empty for an attribute that Android does not get.
std::string AttributeMember(std::string_view key, const std::string& value) {
  const bool is_text = key == "category" || key == "extension";
  if (key == "resized" || (value.empty() && !is_text)) return {};
  const bool is_bare = !is_text && (value == "true" || value == "false" || IsJsonNumber(value));
  return Concat(",", Quoted(key), ":", is_bare ? value : Quoted(value));
}

std::string WithOnObs(std::string_view object) {
  if (!object.starts_with('{')) throw Plist::Error("OBS_CONTENT_INFO is no JSON object");
  object.remove_prefix(1);
  const size_t first = object.find_first_not_of(" \t\r\n");
  const bool is_empty = first == std::string_view::npos || object[first] == '}';
  return is_empty ? Concat(kOnObs, "}") : Concat(kOnObs, ",", object);
}

std::string Mentionee(const PlistDictionary& mentions, ptrdiff_t index,
                      const MessageArchive& archive) {
  const auto member = [&](const char* name) {
    return Plist::Find(mentions, name + std::to_string(index));
  };
  const auto position = [&](const char* name) {
    const PlistValue* number = member(name);
    return Quoted(number != nullptr ? ValueText(*number) : "");
  };
  const PlistValue* mid = member("mid");
  return Concat(R"({"S":)", position("startPos"), R"(,"E":)", position("endPos"), R"(,"M":)",
                Quoted(mid != nullptr ? any_cast<const std::string&>(archive.Follow(*mid)) : ""),
                "}");
}

}  // namespace

std::string MediaContentJson(const PlistValue& entry, const MessageArchive& archive) {
  if (const auto* text = Plist::As<std::string>(&entry)) return WithOnObs(*text);

  std::string json(kOnObs);
  for (const auto& [key, value] : PlistUtil::GetIndexMap(any_cast<const PlistDictionary&>(entry))) {
    json += AttributeMember(any_cast<const std::string&>(archive.At(key)),
                            ValueText(archive.At(value)));
  }
  return json + '}';
}

std::string MentionJson(const PlistValue& entry, const MessageArchive& archive) {
  if (const auto* text = Plist::As<std::string>(&entry)) return *text;

  const auto& mentions = any_cast<const PlistDictionary&>(entry);
  const ptrdiff_t count = (std::ssize(mentions) - kFixedMentionMembers) / kMembersPerMention;
  std::string json = R"({"MENTIONEES":[)";
  for (ptrdiff_t index = 0; index < count; ++index) {
    json.append(index > 0 ? "," : "").append(Mentionee(mentions, index, archive));
  }
  return json + "]}";
}

}  // namespace quendal::line
