#include "whatsapp/merge/android/HeldTwins.h"

#include <algorithm>

namespace quendal::WhatsappStandardAndroid {

HeldTwins::HeldTwins(AndroidData& data)
    : data_(data),
      media_(SideTableCopier::Of(data, "message_media")),
      members_(SideTableCopier::Of(data, "message_system_chat_participant")),
      // A value that the message keeps comes as NULL.
      update_message_(data.transfer_db_,
                      "UPDATE message SET from_me = ?, sender_jid_row_id = ifnull(?, "
                      "sender_jid_row_id), message_type = ?, text_data = ifnull(?, text_data) "
                      "WHERE _id = ?"),
      set_action_(data.transfer_db_,
                  "INSERT OR REPLACE INTO message_system (message_row_id, action_type) "
                  "VALUES (?, ?)"),
      name_file_(data.transfer_db_,
                 "UPDATE message_media SET file_path = ? WHERE message_row_id = ?"),
      all_members_(data.transfer_db_,
                   "SELECT rowid, message_row_id FROM message_system_chat_participant"),
      one_member_(data.transfer_db_,
                  "SELECT user_jid_row_id FROM message_system_chat_participant WHERE rowid = ?"),
      remove_member_(data.transfer_db_,
                     "DELETE FROM message_system_chat_participant WHERE rowid = ?"),
      add_member_(data.transfer_db_,
                  "INSERT INTO message_system_chat_participant (message_row_id, user_jid_row_id) "
                  "VALUES (?, ?)") {}

int HeldTwins::Amend(const TwinAmendment& twin) {
  const WAMessage& phone = twin.phone;
  if (twin.row) {
    RETURN_IF_ERROR(
        update_message_.Execute({phone.from_me, NullIfZero(phone.sender_jid_row_id),
                                 phone.message_type, NullIfEmpty(phone.text_data), phone.new_id},
                                kErrorQuery));
  }
  if (twin.action) {
    RETURN_IF_ERROR(set_action_.Execute({phone.new_id, phone.action_type}, kErrorQuery));
  }
  if (twin.members) {
    RETURN_IF_ERROR(LogIfFailed(AmendMembers(phone), "Merge system participant failed!!!"));
  }
  if (twin.file_path.empty()) return kOk;
  // The rest of the media row describes the one medium on either side. A held medium without
  // one takes the phone's.
  RETURN_IF_ERROR(name_file_.Execute({twin.file_path, phone.new_id}, kErrorQuery));
  if (data_.transfer_db_.ChangedRows() != 0) return kOk;
  return LogIfFailed(media_.CopyRowsOf(phone), "Merge media failed!!!");
}

// Whom an event names: the phone's members that the held event lacks join it, and where every one
// of the phone's is known, the held event's others leave it. A member whose contact id the phone
// itself lacks is not known, so a held member that may be that one stays.
int HeldTwins::AmendMembers(const WAMessage& phone) {
  RETURN_IF_ERROR(members_by_message_.BuildOnce(
      all_members_, [](const ResultRow& row) { return row["message_row_id"].Int(); }));
  const auto names = [](const std::vector<int64_t>& members, int64_t member) {
    return std::ranges::find(members, member) != members.end();
  };
  phone_members_.clear();
  RETURN_IF_ERROR(members_.ValuesOf(phone, "user_jid_row_id", phone_members_));
  const bool is_whole = !names(phone_members_, kNoId);

  held_members_.clear();
  for (const RowIndex::Entry& entry : members_by_message_.Find(phone.new_id)) {
    int64_t member = kNoId;
    RETURN_IF_ERROR(one_member_.FirstRow({entry.row_id},
                                         [&](const ResultRow& row) { member = row.at(0).Int(); }));
    if (is_whole && !names(phone_members_, member)) {
      RETURN_IF_ERROR(remove_member_.Execute({entry.row_id}, kErrorQuery));
    } else {
      held_members_.push_back(member);
    }
  }
  for (const int64_t member : phone_members_) {
    if (member == kNoId || names(held_members_, member)) continue;
    RETURN_IF_ERROR(add_member_.Execute({phone.new_id, member}, kErrorWrite));
    held_members_.push_back(member);
  }
  return kOk;
}

}  // namespace quendal::WhatsappStandardAndroid
