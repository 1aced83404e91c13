// The call history that the iOS app keeps beside its chat database, as a keyed archive.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sqlite/Row.h"

namespace quendal {

// What the archive lacks of a call is 0.
struct ArchivedCall {
  struct Participant {
    std::string jid;
    int32_t outcome = 0;
  };

  bool incoming = false;
  int32_t medium = 0;
  int32_t outcome = 0;
  int64_t timestamp = 0;  // Milliseconds since 1970.
  int64_t duration = 0;   // Seconds.
  int64_t sent_bytes = 0;
  std::vector<Participant> participants;  // Never empty.
};

// The calls from the archive's last to its first, which is the order to write them in, without
// those that are malformed or name nobody. None when the file is no such archive.
std::vector<ArchivedCall> ReadCallLogPlist(const std::string& path);

// Sets the columns of `call_log` that both Android layouts have. The call gets a new random id.
void FillCallLogRow(const ArchivedCall& call, int64_t jid_row_id, Row& row);

}  // namespace quendal
