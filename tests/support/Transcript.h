// What a user cares about in a WhatsApp history, in a form that is the same on every platform:
//
//   EXPECT_TRUE(SameMessages(ReadIosTranscript(chat_database), TranscriptOf(history)));

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "samples/whatsapp/History.h"

namespace quendal::test {

// The platforms disagree on the text, direction and sender of a system message, so its line has
// only chat, key id and time.
struct TranscriptLine {
  std::string chat;
  std::string key_id;
  int64_t time = 0;  // Seconds since 1970.
  bool from_me = false;
  std::string sender;  // Only for a message received in a group.
  std::string text;    // Of a text message; a caption; a contact card's vCard.

  bool operator==(const TranscriptLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TranscriptLine& line);

// Chat after chat by contact id, and each chat's messages in the order in which the app shows them.
using Transcript = std::vector<TranscriptLine>;

Transcript TranscriptOf(const samples::whatsapp::History& history,
                        std::initializer_list<samples::whatsapp::Kind> left_out = {});

// What merging a second history into a first should give: every message once, and in each chat the
// first's messages in their order, then those that only the second has, whatever their times.
Transcript Merged(Transcript first, const Transcript& second);

// These take the path of a database, and fail the test when it cannot be read. A message whose chat
// is missing is listed with an empty chat.
Transcript ReadIosTranscript(const std::string& database);
Transcript ReadAndroidTranscript(const std::string& database);
Transcript ReadOlderAndroidTranscript(const std::string& database);

// On failure names the first messages that are missing, unexpected, changed or out of order.
testing::AssertionResult SameMessages(const Transcript& actual, const Transcript& expected);

}  // namespace quendal::test
