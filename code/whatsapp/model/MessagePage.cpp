#include <algorithm>
#include <boost/container_hash/hash.hpp>
#include <tuple>

#include "whatsapp/model/WhatsappData.h"

namespace quendal {
namespace {

auto Identity(const WhatsappMsg& message) {
  return std::tie(message.key_id, message.from_me, message.sender_jid);
}

size_t HashOfIdentity(const WhatsappMsg& message) {
  size_t hash = std::hash<std::string>{}(message.key_id);
  boost::hash_combine(hash, message.from_me);
  boost::hash_combine(hash, std::hash<std::string>{}(message.sender_jid));
  return hash;
}

}  // namespace

bool MessagePage::Add(WhatsappMsg&& message) {
  const size_t hash = HashOfIdentity(message);
  const auto [first, last] = positions_by_hash_.equal_range(hash);
  const bool is_duplicate = std::any_of(first, last, [&](const auto& entry) {
    return Identity(messages_[entry.second]) == Identity(message);
  });
  if (is_duplicate) return false;

  positions_by_hash_.emplace(hash, messages_.size());
  messages_.push_back(std::move(message));
  return true;
}

}  // namespace quendal
