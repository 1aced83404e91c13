#include "whatsapp/ios/VCards.h"

#include <vector>

#include "common/StringUtil.h"

namespace quendal {

std::string ContactsRawDataToVCardString(ByteView raw) {
  const std::string_view text = AsChars(raw);
  std::vector<std::string> cards;
  for (size_t begin = text.find(kVCardBegin); begin != text.npos;) {
    const size_t end = text.find(kVCardEnd, begin);
    if (end == text.npos) break;
    cards.emplace_back(text.substr(begin, end + kVCardEnd.size() - begin));
    begin = text.find(kVCardBegin, end);
  }
  return StrUtil::Join(cards, kVCardStringSeperator);
}

std::string VCardStringToVCardName(std::string_view cards) {
  constexpr std::string_view kNameProperty = "FN:";

  const std::vector<std::string> each_card = SplitNonEmpty(cards, kVCardStringSeperator);
  std::string names;
  for (const std::string& card : each_card) {
    for (const std::string& line : SplitNonEmpty(card, "\n")) {
      if (!line.starts_with(kNameProperty)) continue;
      const std::string name = line.substr(kNameProperty.size());
      if (each_card.size() == 1) return name;
      names.append(kVCardNameSeparator).append(name);
    }
  }
  return names;
}

int GetContactsCount(std::string_view cards) {
  int count = 0;
  for (size_t at = cards.find(kVCardBegin); at != cards.npos;
       at = cards.find(kVCardBegin, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace quendal
