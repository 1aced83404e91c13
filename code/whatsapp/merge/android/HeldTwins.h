// Gives a held message what its twin on the phone holds and it lacks.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sqlite/RowIndex.h"
#include "whatsapp/merge/android/SideTables.h"
#include "whatsapp/merge/android/WhatsappStandardData.h"

namespace quendal::WhatsappStandardAndroid {

// What a held message takes from its twin on the phone, the original, where the held one lacks it
// after a round trip through another platform.
struct TwinAmendment {
  WAMessage phone;        // Renumbered onto the held message: `new_id` is the held row's.
  bool row = false;       // Its direction, sender, type or text.
  bool action = false;    // Its event form.
  bool members = false;   // Whom it names, where the phone's are read.
  std::string file_path;  // The phone's, where the held medium names another file or none.
};

class HeldTwins {
 public:
  explicit HeldTwins(AndroidData& data);

  [[nodiscard]] int Amend(const TwinAmendment& twin);

 private:
  int AmendMembers(const WAMessage& phone);

  AndroidData& data_;
  SideTableCopier media_;
  SideTableCopier members_;
  PreparedQuery update_message_;
  PreparedQuery set_action_;
  PreparedQuery name_file_;
  PreparedQuery all_members_;
  PreparedQuery one_member_;
  PreparedQuery remove_member_;
  PreparedQuery add_member_;
  RowIndex members_by_message_;  // Of the transfer, which has no index of its own there.
  std::vector<int64_t> held_members_;
  std::vector<int64_t> phone_members_;
};

}  // namespace quendal::WhatsappStandardAndroid
