#pragma once

#include <cstdint>
#include <string>

namespace quendal {

// Tells whether an iOS backup holds the same WhatsApp account as an Android phone.
struct AccountControl {
  enum Type : uint32_t { kPersonal = 0, kBusiness = 1 };

  // 0 when the accounts are the same, 1320 when they differ or the backup names none, or a code of
  // SearchAccountPlist. Sets `ios_account`.
  [[nodiscard]] int CheckAccount();

  // The id under which Manifest.db lists the app's shared preferences; `file_id` is left alone when
  // it does not. Returns 0, 1300, 1304, 1307 or 1308.
  [[nodiscard]] int SearchAccountPlist(std::string& file_id) const;

  // The contact id in those preferences, which are sought in the two-level layout only. Empty when
  // there is none.
  std::string ParserAccountPlist(const std::string& file_id) const;

  // Their path on the phone; empty for an unknown `type`.
  std::string GetSharedPlistName() const;

  Type type = kPersonal;
  std::string backup_dir;
  std::string ios_account;      // The contact id up to its first at sign.
  std::string android_account;  // Compared as it is.
};

}  // namespace quendal
