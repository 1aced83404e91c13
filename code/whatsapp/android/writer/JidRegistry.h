#pragma once

#include <cstdint>
#include <string_view>

#include "whatsapp/model/DataManager.h"

namespace quendal {

// Android's rows name a person or a group by its row in the `jid` table. This hands the row ids
// out, on from those that the reader gave the model's users, and writes the table afterwards.
class JidRegistry {
 public:
  // The row id of a text that is no contact id.
  static constexpr int64_t kNone = 0;

  explicit JidRegistry(MiddleData::DataManager& model) : model_(model) {}

  // The row id of a contact id, which is registered if it is new.
  int64_t _GetJIdRowId(std::string_view jid);

  // The row id of a contact id that is registered already.
  int64_t Find(std::string_view jid) const;

  // The row id of the first person, in the order of their ids.
  int64_t _GetOneUserJIdRowId() const;

  // Writes `jid` with both sides of the model's identifier links, and `jid_map` from those links.
  [[nodiscard]] int _ConvertMember();

  // Writes the `jid` rows that are not written yet.
  [[nodiscard]] int WriteNewJids();

 private:
  int64_t Register(std::string_view jid, JidType type);
  void RegisterLinked(std::string_view jid, std::string_view side);

  MiddleData::DataManager& model_;
  int64_t last_written_ = kNone;
};

}  // namespace quendal
