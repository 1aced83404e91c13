// An output stream into a file of the job's own.

#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace quendal {

// Creates the file as CreateOwnFile does and writes through the descriptor so created, so that a
// link put at its name meanwhile leads nowhere.
class OwnFileStream : public std::ostream {
 public:
  // Not open when the file cannot be created; `errno` says why.
  explicit OwnFileStream(const std::string& path);
  ~OwnFileStream() override;  // Closes the file, as close() does.

  bool is_open() const;
  // Writes out what is buffered and closes the file. The stream fails, with `errno` set, when a
  // write or the closing fails.
  void close();

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
};

}  // namespace quendal
