// What the iOS app relies on in a Core Data store. Each check takes the path of a database.

#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quendal::test {

// Each Z_MAX is at least the highest key in its entity's table. Any store.
testing::AssertionResult CountersCoverKeys(const std::string& store);

// That, and in a WhatsApp chat database: every reference names a row that is there, a message and
// its media item name each other, and a message's sender and a chat's last message are of that
// chat.
testing::AssertionResult IsSoundChatStore(const std::string& store);

}  // namespace quendal::test
