#include "line/ios/reader/MessageArchive.h"

#include <array>
#include <charconv>
#include <limits>

#include "common/StringUtil.h"
#include "plist/PlistUtil.h"

namespace quendal::line {
namespace {

using Plist::As;

// Unlike printf, it takes no decimal comma from the host's locale.
std::string FixedText(double number) {
  constexpr int kDecimals = 6;
  std::array<char, std::numeric_limits<double>::max_exponent10 + kDecimals + sizeof("-0.")> text;
  char* const first = text.data();
  return {
      first,
      std::to_chars(first, first + text.size(), number, std::chars_format::fixed, kDecimals).ptr};
}

}  // namespace

MessageArchive::MessageArchive(ByteView bytes) {
  is_complete = PlistUtil::GetInfoMap(bytes, info, objects) == 0;
  if (!is_complete) info.clear();
}

const PlistValue& MessageArchive::Follow(const PlistValue& reference) const {
  // What is no number refers to the null object.
  return At(ParseInteger<PlistUid>(ValueText(reference)).value_or(0));
}

const PlistValue& MessageArchive::At(PlistUid uid) const {
  if (uid >= objects.size()) throw Plist::Error("A reference points outside the archive");
  return objects[uid];
}

bool IsNullObject(const PlistValue& object) {
  const auto* text = As<std::string>(&object);
  return text != nullptr && *text == "$null";
}

std::string ValueText(const PlistValue& value) {
  if (const auto* text = As<std::string>(&value)) return *text;
  if (const auto* uid = As<PlistUid>(&value)) return std::to_string(*uid);
  if (const auto* integer = As<PlistInteger>(&value)) return std::to_string(*integer);
  if (const auto* flag = As<bool>(&value)) return *flag ? "true" : "false";
  if (const auto* real = As<double>(&value)) return FixedText(*real);
  return {};
}

}  // namespace quendal::line
