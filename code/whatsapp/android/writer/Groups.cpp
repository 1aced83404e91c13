// The members of groups and broadcast lists.

#include "job/StepRunner.h"
#include "whatsapp/android/DeviceJid.h"
#include "whatsapp/android/writer/WhatsappAnConvertAlgorithm.h"

namespace quendal {
namespace {

struct Participant {
  std::string_view group_jid;
  std::string_view jid;
  MemberRole role;
};

// The active members. A group without any gets one stand-in, so that it is not left empty.
std::vector<Participant> ParticipantsOf(const WhatsappGroup& group, std::string_view own_jid) {
  std::vector<Participant> participants;
  for (const auto& [jid, role] : group.members) {
    if (role <= kRoleSuperAdmin) participants.push_back({group.jid, jid, role});
  }
  if (!participants.empty()) return participants;

  if (!own_jid.empty()) return {{group.jid, own_jid, kRoleMember}};
  if (!group.creator_jid.empty()) return {{group.jid, group.creator_jid, kRoleMember}};
  if (!group.members.empty()) return {{group.jid, group.members.begin()->first, kRoleMember}};
  return {};
}

std::vector<Participant> AllParticipants(const MiddleData::DataManager& model) {
  std::vector<Participant> all;
  for (const auto& [jid, group] : model.groups_) {
    if (IsHiddenChat(model, jid)) continue;
    const std::vector<Participant> participants = ParticipantsOf(*group, model.own_jid_);
    all.insert(all.end(), participants.begin(), participants.end());
  }
  return all;
}

}  // namespace

int WhatsappAnConvertAlgorithm::ConvertGroup() {
  using Writer = WhatsappAnConvertAlgorithm;
  static constexpr Step<Writer> kSteps[] = {
      {&Writer::_ConvertGroupParticipantUser, "Convert group user failed."},
      {&Writer::_ConvertGroupParticipantDevice, "Convert group user device failed."},
      {&Writer::_ConvertMember, "Convert Jid failed."},
  };
  return StepRunner(progress_).RunAll(*this, kSteps);
}

int WhatsappAnConvertAlgorithm::_ConvertGroupParticipantUser() {
  const auto fill = [&](const Participant& member, Row& row) {
    const int64_t id = std::ssize(group_participant_map_) + 1;
    group_participant_map_[id] = member.jid;
    row.Set("_id", id);
    row.Set("group_jid_row_id", jids_._GetJIdRowId(member.group_jid));
    row.Set("user_jid_row_id", jids_._GetJIdRowId(member.jid));
    row.Set("rank", member.role);
    row.Set("pending", 0);
    row.Set("add_timestamp", 0);
    row.Set("join_method", 0);
  };
  return db_.InsertAll("group_participant_user", AllParticipants(model_), fill);
}

int WhatsappAnConvertAlgorithm::_ConvertGroupParticipantDevice() {
  const auto fill = [&](const auto& member, Row& row) {
    const std::string device = _GetDeviceRawString(member.second);
    if (device.empty()) return;
    row.Set("group_participant_row_id", member.first);
    row.Set("device_jid_row_id", jids_._GetJIdRowId(device));
    row.Set("sent_sender_key", 0);
    row.Set("sent_add_on_sender_key", 0);
  };
  return db_.InsertAll("group_participant_device", group_participant_map_, fill);
}

int WhatsappAnConvertAlgorithm::_ConvertGroupParticipants() {
  const auto fill = [](const Participant& member, Row& row) {
    row.Set("gjid", member.group_jid);
    row.Set("jid", member.jid);
    row.Set("admin", member.role);
    row.Set("pending", 0);
    row.Set("sent_sender_key", 0);
  };
  return db_.InsertAll("group_participants", AllParticipants(model_), fill);
}

}  // namespace quendal
