#pragma once

namespace quendal {

// The iOS half of a conversion, as its driver sees it. A manager has one role for the whole job,
// and only that role's operations are called. Each returns 0, 1315 after a stop request, or the
// code of the step that failed.
class IosDatabaseManager {
 public:
  virtual ~IosDatabaseManager() = default;

  // The reader: once for all but the messages, then one of the other two for each page of them.
  [[nodiscard]] virtual int Parser() = 0;
  [[nodiscard]] virtual int ParserProtected() = 0;
  [[nodiscard]] virtual int ParserProtectedWithoutProgress() = 0;

  // The writer: once for each page of messages, then once to finish the databases.
  [[nodiscard]] virtual int ConvertProtected() = 0;
  [[nodiscard]] virtual int Convert() = 0;
};

}  // namespace quendal
