#include <algorithm>
#include <boost/container_hash/hash.hpp>
#include <tuple>

#include "whatsapp/model/WhatsappData.h"

namespace quendal {
namespace {

constexpr size_t kFewestSlots = 64;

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
  if (2 * size() >= slots_.size()) GrowSlots();

  const auto hash = static_cast<uint32_t>(HashOfIdentity(message));
  const size_t mask = slots_.size() - 1;
  size_t at = hash & mask;
  for (; slots_[at].number != 0; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.hash == hash && Identity(messages_[slot.number - 1]) == Identity(message)) {
      return false;
    }
  }
  messages_.push_back(std::move(message));
  slots_[at] = {hash, static_cast<uint32_t>(size())};
  return true;
}

void MessagePage::GrowSlots() {
  std::vector<Slot> grown(std::max(kFewestSlots, 2 * slots_.size()));
  const size_t mask = grown.size() - 1;
  for (const Slot& slot : slots_) {
    if (slot.number == 0) continue;
    size_t at = slot.hash & mask;
    while (grown[at].number != 0) at = (at + 1) & mask;
    grown[at] = slot;
  }
  slots_ = std::move(grown);
}

}  // namespace quendal
