#pragma once

#include <string_view>

#include "common/Log.h"

namespace quendal {

class SQLite3Wrapper;

// A transaction that rolls back unless it is committed. Begun while another is open on the
// connection, it joins that one and leaves the commit or roll-back to it.
class Transaction {
 public:
  // `kind` is what the failure lines call it.
  explicit Transaction(SQLite3Wrapper& db, const char* kind = "transaction",
                       SourceLocation where = SourceLocation::current())
      : db_(db), kind_(kind), where_(where) {}
  ~Transaction();

  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Both log a failure and return 1301.
  [[nodiscard]] int Begin();
  [[nodiscard]] int Commit();

 private:
  int Run(const char* sql, std::string_view verb);

  SQLite3Wrapper& db_;
  const char* kind_;
  SourceLocation where_;
  bool open_ = false;
};

}  // namespace quendal
