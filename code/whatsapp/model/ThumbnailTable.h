// The thumbnails that a job saved as files, by the message that each belongs to. A message is known
// by its chat, its direction and its key id: the copies of a broadcast share their key id, each in
// the chat of its recipient, and each keeps its own picture.

#pragma once

#include <algorithm>
#include <cstdint>
#include <ranges>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "whatsapp/model/WhatsappData.h"

namespace quendal {

struct MessageIdentity {
  std::string_view chat_jid;
  int32_t from_me = kDirectionUnknown;  // Where a thumbnail's row does not tell.
  std::string_view key_id;
};

// The identity under which a message's thumbnail is filed.
inline MessageIdentity IdentityOf(const WhatsappMsg& message) {
  return {message.chat_jid, message.from_me, message.key_id};
}

// `File` has the texts `local_path` and `ios_device_path`.
template <class File>
class ThumbnailTable {
 public:
  // The message's file, or null. A file whose direction is unknown belongs to either direction.
  File* Find(const MessageIdentity& message) { return FindIn(files_, message); }
  const File* Find(const MessageIdentity& message) const { return FindIn(files_, message); }

  // The message's entry, created empty when it is new.
  File& operator[](const MessageIdentity& message) {
    if (Entry* entry = Exact(SharingKeyId(files_, message.key_id), message)) return entry->file;
    return files_
        .emplace(std::string(message.key_id),
                 Entry{.chat_jid = std::string(message.chat_jid), .from_me = message.from_me})
        ->second.file;
  }

  size_t size() const { return files_.size(); }

  // The name for a file of the message that is named after its key id: `name` itself, unless the
  // file of another message with that key id has it; then `name` followed by "-2", "-3", ...
  std::string NameFor(const MessageIdentity& message, std::string_view name,
                      std::string_view extension) const {
    std::string candidate = Concat(name, extension);
    for (int number = 2; IsTakenByAnother(message, candidate); ++number) {
      candidate = Concat(name, "-", std::to_string(number), extension);
    }
    return candidate;
  }

 private:
  struct Entry {
    std::string chat_jid;
    int32_t from_me;
    File file;

    bool Is(const MessageIdentity& message) const {
      return from_me == message.from_me && chat_jid == message.chat_jid;
    }
  };

  // Filed by key id alone, which nearly always names one message, so that a lookup hashes the key
  // id once and compares texts only with the few entries that share it.
  using Files = std::unordered_multimap<std::string, Entry, StringHash, std::equal_to<>>;

  // The entries of the messages with the key id, in no order.
  static auto SharingKeyId(auto& files, std::string_view key_id) {
    const auto [first, last] = files.equal_range(key_id);
    return std::ranges::subrange(first, last) | std::views::values;
  }

  static auto* Exact(auto&& entries, const MessageIdentity& message) {
    const auto found =
        std::ranges::find_if(entries, [&](const Entry& entry) { return entry.Is(message); });
    return found != entries.end() ? &*found : nullptr;
  }

  static auto* FindIn(auto& files, const MessageIdentity& message) {
    const auto entries = SharingKeyId(files, message.key_id);
    auto* found = Exact(entries, message);
    if (found == nullptr && message.from_me != kDirectionUnknown) {
      found = Exact(entries, {message.chat_jid, kDirectionUnknown, message.key_id});
    }
    return found != nullptr ? &found->file : nullptr;
  }

  bool IsTakenByAnother(const MessageIdentity& message, std::string_view file_name) const {
    return std::ranges::any_of(SharingKeyId(files_, message.key_id), [&](const Entry& entry) {
      return !entry.Is(message) && GetFileName(entry.file.local_path) == file_name;
    });
  }

  Files files_;
};

}  // namespace quendal
