#include "common/Log.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/QnLogSDK.h"

namespace quendal {
namespace log_internal {
namespace {

constexpr std::string_view kFlagsWidthAndPrecision = "-+ #0123456789.";
constexpr std::string_view kLengthModifiers = "hljztL";

// Removes the leading characters that belong to `set` from `text` and returns them.
std::string_view TakeWhile(std::string_view& text, std::string_view set) {
  const std::string_view taken = text.substr(0, text.find_first_not_of(set));
  text.remove_prefix(taken.size());
  return taken;
}

template <class Number>
std::string Print(const std::string& format, Number number) {
  std::string text(std::max(std::snprintf(nullptr, 0, format.c_str(), number), 0), '\0');
  std::snprintf(text.data(), text.size() + 1, format.c_str(), number);
  return text;
}

// Prints an argument with the conversion asked for, as far as that suits its type.
std::string Print(const Argument& argument, std::string_view flags, char conversion) {
  const auto one_of = [conversion](std::string_view suitable) {
    return suitable.find(conversion) != std::string_view::npos ? conversion : suitable.front();
  };
  const std::string head = std::string("%").append(flags);
  if (const auto* integer = std::get_if<int64_t>(&argument.value)) {
    return Print(head + "ll" + one_of("duxX"), static_cast<long long>(*integer));
  }
  if (const auto* real = std::get_if<double>(&argument.value)) {
    return Print(head + one_of("feg"), *real);
  }
  return std::string(std::get<std::string_view>(argument.value));
}

std::string_view FileName(SourceLocation where) {
  const std::string_view path = where.file_name();
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::string Format(std::string_view format, std::initializer_list<Argument> arguments) {
  std::string text;
  const Argument* next = arguments.begin();
  for (size_t percent = 0; (percent = format.find('%')) != std::string_view::npos;) {
    text += format.substr(0, percent);
    format.remove_prefix(percent + 1);
    const std::string_view flags = TakeWhile(format, kFlagsWidthAndPrecision);
    TakeWhile(format, kLengthModifiers);
    if (format.empty()) break;

    const char conversion = format.front();
    format.remove_prefix(1);
    if (conversion == '%') {
      text += '%';
    } else if (next != arguments.end()) {
      text += Print(*next++, flags, conversion);
    }
  }
  return text.append(format);
}

void Write(LogLevel level, Prefix prefix, LocatedText format,
           std::initializer_list<Argument> arguments) {
  try {
    std::string line;
    if (prefix == Prefix::kFileAndFunction) line += Format("---%s---\n", {FileName(format.where)});
    if (prefix != Prefix::kNone) {
      line += Format("[%s](%d): ", {FunctionName(format.where), format.where.line()});
    }
    line += Format(format.text, arguments);
    LogEx(kLogTag, level, "%s", line.c_str());
  } catch (const std::bad_alloc&) {
    // Destructors log too, and from there an exception would end the host's process.
    LogEx(kLogTag, level, "%.*s", static_cast<int>(format.text.size()), format.text.data());
  }
}

}  // namespace log_internal

std::string_view FunctionName(SourceLocation where) {
  // The compiler gives a whole signature: "int quendal::Writer::ConvertChat()::<lambda()>".
  std::string_view name = where.function_name();
  constexpr std::string_view kUnnamedScope = "(anonymous namespace)";
  if (const size_t at = name.find(kUnnamedScope); at != name.npos && at == name.find('(')) {
    name.remove_prefix(at + kUnnamedScope.size());
  }
  name = name.substr(0, name.find('('));
  return name.substr(name.find_last_of(": ") + 1);
}

}  // namespace quendal
