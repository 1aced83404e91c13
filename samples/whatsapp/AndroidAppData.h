#pragma once

#include <string>

#include "samples/whatsapp/History.h"

namespace quendal::samples::whatsapp {

enum class AndroidLayout {
  kCurrent,  // `message` and its side tables.
  kOlder,    // The one wide table `messages`.
};

// Writes a history as the data of the Android app below `folder`, and returns the path of its
// database, "apps/com.whatsapp/db/msgstore.db". Throws when that fails.
//
// Of `message` and `messages` only the layout's own table is there; it begins with the app's
// placeholder row, so the first message has row id 2. Every other table that the library reads
// exists, if need be empty, and has no index that would help it. Media files stay on the phone.
std::string WriteAndroidAppData(const History& history, const std::string& folder,
                                AndroidLayout layout = AndroidLayout::kCurrent);

}  // namespace quendal::samples::whatsapp
