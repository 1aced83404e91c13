// What a message of the model becomes in Android's `message` table, and which side tables add to
// it.

#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "whatsapp/android/writer/JidRegistry.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

// Bits, one for each table that holds more about a message.
enum SideTableMark : uint32_t {
  kNoSideTable = 0,
  kSideMedia = 1 << 0,
  kSideText = 1 << 1,
  kSideEvent = 1 << 2,
  kSideLocation = 1 << 3,
  kSideVcard = 1 << 4,
  kSideSystem = 1 << 5,
  kSideEphemeralSetting = 1 << 6,
  kSideCallLog = 1 << 7,
};

// It points into the message and its chat, and lasts only as long as the page.
struct MessageRow {
  const WhatsappMsg* message = nullptr;
  int64_t id = 0;
  int32_t message_type = 0;
  int32_t from_me = 0;
  int64_t sender_jid_row_id = JidRegistry::kNone;
  int64_t recipient_count = 0;
  std::string_view text;
  bool broadcast = false;

  uint32_t side_tables = kNoSideTable;
  int32_t action_type = 0;         // With kSideSystem.
  std::set<int64_t> participants;  // The jid rows of those whom a system event names.
};

// Nothing for a message that Android's table has no form for. Registers the ids that the row names.
std::optional<MessageRow> _ConvertTypeForAnEx(const WhatsappMsg& message, const WhatsappChat& chat,
                                              const MiddleData::DataManager& model,
                                              JidRegistry& jids);

// Whether a message is of a kind whose file goes onto the device.
bool HasMediaFile(const WhatsappMsg& message);

// Such a message goes to `missed_call_logs`, and has no row.
bool IsMissedCall(const WhatsappMsg& message);

// A hidden chat is not written, and neither are its members, its labels and its messages' files
// and missed calls. Its calls are. A jid without a chat is not hidden.
bool IsHiddenChat(const MiddleData::DataManager& model, std::string_view jid);

// The message that a chat list shows for a chat is the newest of those that rank highest here.
enum class PreviewRank { kOther, kSystemEvent, kText };
PreviewRank PreviewRankOf(const MessageRow& row);

}  // namespace quendal
