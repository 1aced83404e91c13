// Gives a held message what its twin on the phone holds and it lacks.

#pragma once

#include <vector>

#include "sqlite/RowIndex.h"
#include "whatsapp/merge/android/SideTables.h"
#include "whatsapp/merge/android/WhatsappStandardData.h"

namespace quendal::WhatsappStandardAndroid {

class HeldTwins {
 public:
  // `media` and `members` copy the rows of those two tables.
  HeldTwins(AndroidData& data, SideTableCopier& media, SideTableCopier& members);

  // Amends the held messages of the chat in hand, as the reader noted them.
  [[nodiscard]] int AmendAll();

 private:
  int Amend(const TwinAmendment& twin);
  int AmendMembers(const WAMessage& phone);

  AndroidData& data_;
  SideTableCopier& media_;
  SideTableCopier& members_;
  PreparedQuery update_message_;
  PreparedQuery update_action_;
  PreparedQuery insert_action_;
  PreparedQuery remove_media_;
  PreparedQuery all_members_;
  PreparedQuery one_member_;
  PreparedQuery remove_member_;
  RowIndex members_by_message_;  // Of the transfer, which has no index of its own there.
  std::vector<int64_t> held_members_;
  std::vector<int64_t> phone_members_;
};

}  // namespace quendal::WhatsappStandardAndroid
