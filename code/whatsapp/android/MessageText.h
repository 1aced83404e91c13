// Rules about the texts of an iOS message that its Android rows are made from.

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quendal {

// A contact's name without the marked-up rest that iOS may append to it.
std::string_view GetCardMediaName(std::string_view name);

// The cards of a message with several contacts, empty ones included; always at least one.
std::vector<std::string> SplitVCardString(std::string_view vcards);

// Whether "http://" or "https://" begins a word and is followed by something other than a digit.
bool IsTextContainLink(std::string_view text);

// Removes `pattern` until it is no longer there, so also where a removal brings it together.
void eraseAllSubStr(std::string& text, std::string_view pattern);

}  // namespace quendal
