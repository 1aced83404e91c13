// Log lines in the library's three forms: plain, naming the function, and the error form.
//
// Formats are printf's, but an argument is printed as what it is: "%s" takes any kind of string
// (NULL prints as "(null)") and "%d" an integer of any width, so no mismatch can do harm.

#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "common/ReturnCodes.h"

namespace quendal {

inline constexpr char kLogTag[] = "TarnwickSDK";

enum LogLevel { kLogTrace = 0, kLogInfo = 1, kLogWarning = 2, kLogError = 3 };

#ifdef __cpp_lib_source_location
using SourceLocation = std::source_location;
#else
// For compilers whose standard library lacks std::source_location: the same members, from builtins.
struct SourceLocation {
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          const char* function = __builtin_FUNCTION(),
                                          uint_least32_t line = __builtin_LINE()) noexcept {
    SourceLocation where;
    where.file_ = file;
    where.function_ = function;
    where.line_ = line;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr uint_least32_t line() const noexcept { return line_; }
  constexpr uint_least32_t column() const noexcept { return 0; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  uint_least32_t line_ = 0;
};
#endif

// A text parameter that remembers where it was passed, so that a shared helper's log line can name
// its caller.
struct LocatedText {
  template <std::convertible_to<std::string_view> Text>
  LocatedText(const Text& text, SourceLocation where = SourceLocation::current())
      : text(text), where(where) {}

  std::string_view text;
  SourceLocation where;
};

// The bare name of the function around `where`; for a lambda, that of the function around it.
std::string_view FunctionName(SourceLocation where);

namespace log_internal {

struct Argument {
  Argument(const char* text) : value(text != nullptr ? text : "(null)") {}
  Argument(const std::string& text) : value(std::string_view(text)) {}
  Argument(std::string_view text) : value(text) {}
  Argument(double number) : value(number) {}
  template <class Integer>
  requires std::is_integral_v<Integer> || std::is_enum_v<Integer> Argument(Integer number)
      : value(static_cast<int64_t>(number)) {}

  std::variant<std::string_view, int64_t, double> value;
};

enum class Prefix { kNone, kFunction, kFileAndFunction };

std::string Format(std::string_view format, std::initializer_list<Argument> arguments);

void Write(LogLevel level, Prefix prefix, LocatedText format,
           std::initializer_list<Argument> arguments);

}  // namespace log_internal

// A piece of a line, for one that is put together in a loop.
std::string FormatLogText(std::string_view format, const auto&... arguments) {
  return log_internal::Format(format, {arguments...});
}

// "text"
void Log(LogLevel level, LocatedText format, const auto&... arguments) {
  log_internal::Write(level, log_internal::Prefix::kNone, format, {arguments...});
}

// "[function](line): text"
void LogAt(LogLevel level, LocatedText format, const auto&... arguments) {
  log_internal::Write(level, log_internal::Prefix::kFunction, format, {arguments...});
}

// "---file---\n[function](line): text", as an error.
void LogError(LocatedText format, const auto&... arguments) {
  log_internal::Write(kLogError, log_internal::Prefix::kFileAndFunction, format, {arguments...});
}

// The same form, as a warning.
void LogWarning(LocatedText format, const auto&... arguments) {
  log_internal::Write(kLogWarning, log_internal::Prefix::kFileAndFunction, format, {arguments...});
}

// Logs an error and returns `code`: `return Fail(kErrorNotFound, "File(%s) not found.", path);`
[[nodiscard]] int Fail(int code, LocatedText format, const auto&... arguments) {
  LogError(format, arguments...);
  return code;
}

// Passes a step's code on, adding the caller's own error line when the step failed.
[[nodiscard]] int LogIfFailed(int code, LocatedText format, const auto&... arguments) {
  return code == kOk ? kOk : Fail(code, format, arguments...);
}

// Frames a function in the log with "Enter..." and "End...".
class LogScope {
 public:
  explicit LogScope(SourceLocation where = SourceLocation::current()) : where_(where) {
    LogAt(kLogInfo, {"Enter...", where_});
  }
  ~LogScope() { LogAt(kLogInfo, {"End...", where_}); }

  LogScope(const LogScope&) = delete;
  LogScope& operator=(const LogScope&) = delete;

 private:
  SourceLocation where_;
};

}  // namespace quendal
