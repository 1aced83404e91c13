#include "whatsapp/android/MessageText.h"

#include "common/StringUtil.h"

namespace quendal {
namespace {

constexpr std::string_view kMarkupStart = "_$!";
constexpr std::string_view kVCardSeparator = "_$!<VCard-Separator>!$_";

// Spelled out because <cctype> answers by the host's locale.
constexpr std::string_view kSpaceAndPunctuation = " \t\n\v\f\r!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

bool HasLinkWith(std::string_view text, std::string_view prefix) {
  for (size_t at = text.find(prefix); at != text.npos; at = text.find(prefix, at + prefix.size())) {
    const bool begins_word = at == 0 || Contains(kSpaceAndPunctuation, text.substr(at - 1, 1));
    const std::string_view rest = text.substr(at + prefix.size());
    if (begins_word && !rest.empty() && (rest.front() < '0' || rest.front() > '9')) return true;
  }
  return false;
}

}  // namespace

std::string_view GetCardMediaName(std::string_view name) {
  return name.substr(0, name.find(kMarkupStart));
}

std::vector<std::string> SplitVCardString(std::string_view vcards) {
  return StrUtil::Split(vcards, kVCardSeparator);
}

bool IsTextContainLink(std::string_view text) {
  return HasLinkWith(text, "http://") || HasLinkWith(text, "https://");
}

void eraseAllSubStr(std::string& text, std::string_view pattern) {
  if (pattern.empty()) return;
  std::string kept;
  for (const char c : text) {
    kept += c;
    if (kept.ends_with(pattern)) kept.resize(kept.size() - pattern.size());
  }
  text = std::move(kept);
}

}  // namespace quendal
