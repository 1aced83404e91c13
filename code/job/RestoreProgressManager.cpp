#include "job/RestoreProgressManager.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace quendal {
namespace {

// Some jobs report once or twice per message, which through jsoncpp would take longer than
// converting the message. This writes the very same text without allocating.
class ProgressText {
 public:
  ProgressText(double total, double current) {
    Append("{\n   \"current\" : ");
    Append(current);
    if (total != 0) {
      Append(",\n   \"ratio\" : ");
      Append(current / total);
    }
    Append(",\n   \"total\" : ");
    Append(total);
    Append("\n}");
  }

  // Followed by a NUL.
  std::string_view view() const { return {buffer_.data(), size_}; }

 private:
  static constexpr int kSignificantDigits = 17;
  static constexpr double kExactIntegers = 1e15;

  void Append(std::string_view text) { size_ += text.copy(&buffer_[size_], text.size()); }

  void Append(double number) {
    if (std::isnan(number)) return Append("null");
    if (std::isinf(number)) return Append(number < 0 ? "-1e+9999" : "1e+9999");

    char* const first = &buffer_[size_];
    char* const last = &buffer_.back();
    const bool is_count = number > 0 && number < kExactIntegers && number == std::floor(number);
    const char* const end = is_count ? std::to_chars(first, last, static_cast<int64_t>(number)).ptr
                                     : std::to_chars(first, last, number,
                                                     std::chars_format::general, kSignificantDigits)
                                           .ptr;
    const std::string_view digits(first, end - first);
    size_ += digits.size();
    if (digits.find('.') == digits.npos && digits.find('e') == digits.npos) Append(".0");
  }

  std::array<char, 128> buffer_{};  // 50 fixed characters and three numbers of at most 24.
  size_t size_ = 0;
};

}  // namespace

std::string ProgressToJsonStr(double total, double current) {
  return std::string(ProgressText(total, current).view());
}

void RestoreProgressManager::Report(int kind, double total, double current) const {
  if (callback_ == nullptr) return;
  const ProgressText text(total, current);
  callback_(kind, text.view().data(), static_cast<int>(text.view().size()));
}

}  // namespace quendal
