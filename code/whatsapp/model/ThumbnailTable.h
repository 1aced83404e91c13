// The thumbnails that a job saved as files, by the message that each belongs to. A message is known
// by its chat, its direction and its key id: the copies of a broadcast share their key id, each in
// the chat of its recipient, and each keeps its own picture.

#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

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
    const auto key = KeyOf(message);
    auto found = files_.lower_bound(key);
    if (found == files_.end() || found->first != key) {
      found = files_.emplace_hint(found, Key(key), File());
    }
    return found->second;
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
  // The key id first, so that the messages that share one are neighbours.
  using Key = std::tuple<std::string, std::string, int32_t>;
  using KeyView = std::tuple<std::string_view, std::string_view, int32_t>;

  static KeyView KeyOf(const MessageIdentity& message) {
    return {message.key_id, message.chat_jid, message.from_me};
  }

  static auto* FindIn(auto& files, const MessageIdentity& message) {
    auto found = files.find(KeyOf(message));
    if (found == files.end() && message.from_me != kDirectionUnknown) {
      found = files.find(KeyOf({message.chat_jid, kDirectionUnknown, message.key_id}));
    }
    return found != files.end() ? &found->second : nullptr;
  }

  bool IsTakenByAnother(const MessageIdentity& message, std::string_view file_name) const {
    const KeyView own = KeyOf(message);
    for (auto it =
             files_.lower_bound(KeyView(message.key_id, {}, std::numeric_limits<int32_t>::min()));
         it != files_.end() && std::get<0>(it->first) == message.key_id; ++it) {
      if (KeyView(it->first) != own && GetFileName(it->second.local_path) == file_name) {
        return true;
      }
    }
    return false;
  }

  std::map<Key, File, std::less<>> files_;
};

}  // namespace quendal
