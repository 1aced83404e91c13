#pragma once

namespace quendal {

// Runs the steps of the Android side of a conversion in their order, with a stop test before each.
// An operation returns 0, 1315, or the code of the step that failed.
class AnDatabaseManager {
 public:
  virtual ~AnDatabaseManager() = default;

  // As the reader: all but the messages, once; then the next page of messages.
  [[nodiscard]] virtual int Parser() = 0;
  [[nodiscard]] virtual int ParserProtected() = 0;

  // As the writer: the page of messages that the model holds; after the last, all the rest.
  [[nodiscard]] virtual int ConvertProtected() = 0;
  [[nodiscard]] virtual int Convert() = 0;
};

}  // namespace quendal
