#include "whatsapp/older/model/MWhatsAppData.h"

#include <tuple>

quendal::MWhatsAppData gWhatsAppData;
bool is_whatsapp_business = false;

namespace quendal {

bool MContact::operator==(const MContact& other) const {
  return std::tie(first_name, middle_name, last_name, jid) ==
         std::tie(other.first_name, other.middle_name, other.last_name, other.jid);
}

MContact& MWhatsAppData::ContactOf(const std::string& jid) {
  const auto [entry, is_new] = contacts.try_emplace(jid);
  if (is_new) entry->second.jid = jid;
  return entry->second;
}

int64_t MWhatsAppData::NumberGroupMember(const std::string& group_jid,
                                         const std::string& member_jid) {
  const auto [entry, is_new] = group_member_ids.try_emplace(group_jid + member_jid);
  if (is_new) {
    entry->second = group_member_ids[last_group_member_key] + 1;
    last_group_member_key = entry->first;
  }
  return entry->second;
}

}  // namespace quendal
