#include "common/OwnFileStream.h"

#include <unistd.h>

#include <array>
#include <streambuf>
#include <string_view>
#include <utility>

#include "common/FileUtil.h"

namespace quendal {

class OwnFileStream::Buffer : public std::streambuf {
 public:
  explicit Buffer(int file) : file_(file) { Empty(); }
  ~Buffer() override { Close(); }

  bool IsOpen() const { return file_ >= 0; }

  bool Close() {
    if (file_ < 0) return false;
    const bool written = Drain();
    return ::close(std::exchange(file_, -1)) == 0 && written;
  }

 protected:
  int_type overflow(int_type next) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(next, traits_type::eof())) return traits_type::not_eof(next);
    return sputc(traits_type::to_char_type(next));
  }

  int sync() override { return Drain() ? 0 : -1; }

 private:
  static constexpr size_t kSize = size_t{64} << 10;

  void Empty() { setp(space_.data(), space_.data() + space_.size()); }

  bool Drain() {
    const std::string_view pending(pbase(), static_cast<size_t>(pptr() - pbase()));
    Empty();
    return file_ >= 0 && WriteAll(file_, pending);
  }

  int file_;
  std::array<char, kSize> space_;
};

OwnFileStream::OwnFileStream(const std::string& path)
    : std::ostream(nullptr), buffer_(std::make_unique<Buffer>(CreateOwnFile(path))) {
  rdbuf(buffer_.get());
  if (!buffer_->IsOpen()) setstate(std::ios::failbit);
}

OwnFileStream::~OwnFileStream() = default;

bool OwnFileStream::is_open() const { return buffer_->IsOpen(); }

void OwnFileStream::close() {
  if (!buffer_->Close()) setstate(std::ios::failbit);
}

}  // namespace quendal
