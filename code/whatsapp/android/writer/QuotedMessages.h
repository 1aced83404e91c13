#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job/LeftOut.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// A reply carries a copy of the message it quotes, in `message_quoted`. The source names that
// message only by its key id, and it may lie on any page, so replies wait until all are written.
struct Reply {
  int64_t message_row_id = 0;
  int64_t chat_row_id = 0;
  std::string quoted_key_id;
};

// Writes a row for each reply whose chat has a message with the quoted key id; of several, the last
// one counts. The other replies are added to `tally`.
[[nodiscard]] int _ConvertQuoteMessagesBatch(SQLite3Wrapper& db, const std::vector<Reply>& replies,
                                             LeftOut& tally);

// The same for one reply, but the first such message counts and its `origin` is not copied.
[[nodiscard]] int WriteOneQuote(SQLite3Wrapper& db, const Reply& reply, bool& is_written);

}  // namespace quendal
