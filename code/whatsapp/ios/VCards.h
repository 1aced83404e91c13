// Contact cards as an iOS media item holds them: all cards in one text, their names in another.

#pragma once

#include <string>
#include <string_view>

#include "common/Bytes.h"

namespace quendal {

inline constexpr std::string_view kVCardStringSeperator = "_$!<VCard-Separator>!$_";
inline constexpr std::string_view kVCardNameSeparator = "_$!<Name-Separator>!$_";
inline constexpr std::string_view kVCardBegin = "BEGIN:VCARD";
inline constexpr std::string_view kVCardEnd = "END:VCARD";

// The whole cards that stand anywhere in `raw`, joined by kVCardStringSeperator.
std::string ContactsRawDataToVCardString(ByteView raw);

// The display name of a single card. For several cards, every name, each after kVCardNameSeparator.
std::string VCardStringToVCardName(std::string_view cards);

int GetContactsCount(std::string_view cards);

}  // namespace quendal
