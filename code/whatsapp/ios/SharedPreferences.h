// The property list that the app shares with its extensions.

#pragma once

#include <string>

namespace quendal {

// The contact id of the account's owner. Empty when the file cannot be read or does not say.
std::string OwnJidIn(const std::string& preferences_path);

}  // namespace quendal
