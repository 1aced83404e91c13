// A page of messages is far larger than the processor's caches, and it was filled in the order of
// the source, not chat by chat. A step that simply walks it spends most of its time waiting for
// memory.

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/ReturnCodes.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {
namespace read_ahead_internal {

// Unless these are inlined, the compiler drops their calls as having no effect.
[[gnu::always_inline]] inline void FetchRecord(const WhatsappMsg& message) {
  constexpr size_t kCacheLine = 64;
  for (size_t offset = 0; offset < sizeof message; offset += kCacheLine) {
    __builtin_prefetch(reinterpret_cast<const char*>(&message) + offset);
  }
}

[[gnu::always_inline]] inline void FetchTexts(const WhatsappMsg& message) {
  const WhatsappMedia& media = message.media;
  for (const std::string* text :
       {&message.key_id, &message.text, &message.member_jid, &message.group_member_jid,
        &media.media_local_path, &media.file_path, &media.media_url, &media.vcard_name}) {
    __builtin_prefetch(text->data());
  }
}

}  // namespace read_ahead_internal

struct MessageInChat {
  WhatsappChat* chat;
  WhatsappMsg* message;
};

// The page's messages, chat after chat, of the chats that `is_wanted`.
std::vector<MessageInChat> MessagesByChat(const MiddleData::DataManager& model, auto&& is_wanted) {
  std::vector<MessageInChat> page;
  for (const auto& [jid, chat] : model.chats_) {
    if (!is_wanted(*chat)) continue;
    for (WhatsappMsg& message : chat->messages) page.push_back({chat.get(), &message});
  }
  return page;
}

// Visits each of `items`, which have a `message` pointer, up to the first code that is not 0.
// Meanwhile the next messages are fetched: first the record, and then the texts that it points to.
[[nodiscard]] int ForEachReadingAhead(auto&& items, auto&& visit) {
  constexpr size_t kTextsAhead = 2;
  constexpr size_t kRecordsAhead = 4;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i + kRecordsAhead < items.size()) {
      read_ahead_internal::FetchRecord(*items[i + kRecordsAhead].message);
      read_ahead_internal::FetchTexts(*items[i + kTextsAhead].message);
    }
    RETURN_IF_ERROR(visit(items[i]));
  }
  return kOk;
}

}  // namespace quendal
