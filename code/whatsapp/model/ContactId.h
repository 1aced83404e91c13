// Contact ids ("JIDs"): a user part, an at sign, and a server part that tells what the id stands
// for.

#pragma once

#include <cstdint>
#include <string_view>

namespace quendal {

inline constexpr char kJidServerUser[] = "s.whatsapp.net";
inline constexpr char kJidServerGroup[] = "g.us";
inline constexpr char kJidServerBroadcast[] = "broadcast";
inline constexpr char kJidServerLinkedId[] = "lid";
inline constexpr char kJidServerChannel[] = "newsletter";

inline constexpr char kStatusJid[] = "status@broadcast";

// How Android names the owner among the members of a group.
inline constexpr char kOwnerAsMember[] = "status_me";

// The values of Android's `jid.type`.
enum JidType : uint32_t {
  kJidTypeUser = 0,
  kJidTypeGroup = 1,
  kJidTypeBroadcast = 3,
  kJidTypeOwner = 11,
  kJidTypeDevice = 17,
  kJidTypeLinkedId = 18,
  kJidTypeChannel = 21,
};

constexpr JidType JidTypeOfServer(std::string_view server) {
  if (server == kJidServerGroup) return kJidTypeGroup;
  if (server == kJidServerBroadcast) return kJidTypeBroadcast;
  if (server == kJidServerLinkedId) return kJidTypeLinkedId;
  if (server == kJidServerChannel) return kJidTypeChannel;
  return kJidTypeUser;
}

// Whether `account` is an owner's number as a host gives it: the digits before the at sign of the
// owner's contact id, and nothing else. A plus or a server part would name nobody on the phone.
constexpr bool IsAccountNumber(std::string_view account) {
  return !account.empty() && account.find_first_not_of("0123456789") == account.npos;
}

// The two sides of the last at sign. The server part is empty for a text that is no contact id.
constexpr std::string_view UserPartOf(std::string_view jid) {
  return jid.substr(0, jid.rfind('@'));
}
constexpr std::string_view ServerOf(std::string_view jid) {
  const size_t at = jid.rfind('@');
  return at != jid.npos ? jid.substr(at + 1) : std::string_view();
}

// What precedes the first at sign; empty when there is none.
constexpr std::string_view ContactNameOf(std::string_view jid) {
  const size_t at = jid.find('@');
  return at == jid.npos ? std::string_view() : jid.substr(0, at);
}

// Whether an at sign followed by `server` stands anywhere in the id.
constexpr bool HasJidServer(std::string_view jid, std::string_view server) {
  for (size_t at = jid.find('@'); at != jid.npos; at = jid.find('@', at + 1)) {
    if (jid.substr(at + 1).starts_with(server)) return true;
  }
  return false;
}

constexpr bool IsGroupJid(std::string_view jid) { return HasJidServer(jid, kJidServerGroup); }
constexpr bool IsBroadcastJid(std::string_view jid) {
  return HasJidServer(jid, kJidServerBroadcast);
}

}  // namespace quendal
