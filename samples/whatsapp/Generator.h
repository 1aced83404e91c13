#pragma once

#include <algorithm>

#include "samples/whatsapp/History.h"

namespace quendal::samples::whatsapp {

struct HistoryShape {
  size_t messages = 300;
  size_t chats = 6;
  bool is_business = false;

  // Chats and messages are cut from endless sequences, so two histories can overlap as far as a
  // merge wants. With equal chats, equal message numbers give equal messages.
  size_t first_chat = 0;
  size_t first_message = 0;

  // Histories with different seeds have no message in common, and their times interleave.
  unsigned seed = 0;
};

// The large history, or one that many times smaller.
constexpr HistoryShape LargeHistory(size_t divisor = 1) {
  return {.messages = 1'000'000 / divisor, .chats = 2'000 / divisor};
}

// A history of so many messages, with chats in the proportion of the large one.
constexpr HistoryShape ShapeOf(size_t messages, bool is_business) {
  constexpr size_t kMessagesPerChat = LargeHistory().messages / LargeHistory().chats;
  return {.messages = messages,
          .chats = std::max(HistoryShape().chats, messages / kMessagesPerChat),
          .is_business = is_business};
}

// The same history for the same shape. Half its messages are in the first chat; every fifth chat,
// from number 0, is a group, and groups share members. About 75% are texts, 15% files (a quarter of
// them with a thumbnail) and 10% replies and other kinds. Messages are made on demand, so a history
// of any size takes no memory.
History Generate(const HistoryShape& shape = {});

}  // namespace quendal::samples::whatsapp
