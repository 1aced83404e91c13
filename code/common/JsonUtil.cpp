#include "common/JsonUtil.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <locale>
#include <memory>
#include <new>
#include <sstream>
#include <utility>

#include "common/FileUtil.h"
#include "common/Log.h"
#include "common/StringUtil.h"
#include "common/TimeUtil.h"

namespace quendal {
namespace {

bool Parse(const Json::CharReaderBuilder& builder, std::string_view text, Json::Value& value,
           std::string& error) {
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  try {
    return reader->parse(text.data(), text.data() + text.size(), &value, &error);
  } catch (const Json::Exception& nested_too_deeply) {
    error = nested_too_deeply.what();
    return false;
  }
}

}  // namespace

namespace JsonUtil {

std::string JsonToString(const Json::Value& value, JsonStyle style) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = Indentation(style);
  if (style == JsonStyle::kThreeSpaces) builder["commentStyle"] = "None";
  std::ostringstream text;
  std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter())->write(value, &text);
  // A stream that runs out of memory only sets a flag, and would hand on half a list.
  if (text.fail()) throw std::bad_alloc();
  return std::move(text).str();
}

bool ParseJsonString(std::string_view text, Json::Value& value, std::string& error) {
  return Parse(Json::CharReaderBuilder(), text, value, error);
}

bool ParseJsonFile(const std::string& path, Json::Value& value, std::string& error) {
  // Opening a pipe would wait for a writer.
  std::string text;
  if (!ReadSmallFile(path, std::numeric_limits<size_t>::max(), text)) return false;
  return ParseJsonString(text, value, error);
}

bool Dump(const Json::Value& value, std::fstream& file) {
  return file.is_open() && (file << JsonToString(value)).flush().good();
}

bool Dump(const Json::Value& value, const std::string& path) {
  return WriteWholeFile(path, JsonToString(value));
}

const Json::Value& Member(const Json::Value& object, std::string_view name) {
  const Json::Value* member =
      object.isObject() ? object.find(name.data(), name.data() + name.size()) : nullptr;
  return member != nullptr ? *member : Json::Value::nullSingleton();
}

std::string Text(const Json::Value& value) {
  return value.isString() || value.isNumeric() ? value.asString() : std::string();
}

int64_t Integer(const Json::Value& value) {
  if (value.isInt64()) return value.asInt64();
  const auto whole = value.isString() ? ParseInteger(value.asString()) : std::nullopt;
  return whole ? *whole : TruncateToInt64(Real(value));
}

double Real(const Json::Value& value) {
  if (!value.isString()) return value.isNumeric() ? value.asDouble() : 0.0;
  std::istringstream text(value.asString());
  text.imbue(std::locale::classic());
  double number = 0.0;
  return text >> number && text.eof() ? number : 0.0;
}

const Json::Value& Elements(const Json::Value& value) {
  return value.isArray() ? value : Json::Value::nullSingleton();
}

}  // namespace JsonUtil

int StringToJson(std::string_view text, Json::Value& value) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  std::string error;
  if (Parse(builder, text, value, error)) return kOk;
  Log(kLogError, "%s\n", error);
  return kErrorParseJson;
}

std::string GetMediaLocalPath(const Json::Value& object, std::string_view name) {
  return name.empty() ? std::string() : JsonUtil::Text(JsonUtil::Member(object, name));
}

void KeepTextToMemory(std::string_view text, char*& result, int& result_len) {
  if (!std::in_range<int>(text.size())) throw std::bad_alloc();
  // malloc(0) may answer NULL, which would look like a failure.
  auto* block = static_cast<char*>(std::malloc(std::max<size_t>(text.size(), 1)));
  if (block == nullptr) throw std::bad_alloc();
  std::ranges::copy(text, block);
  result = block;
  result_len = static_cast<int>(text.size());
}

void ConvertToJsonCommon(const Json::Value& value, char*& result, int& result_len) {
  KeepTextToMemory(JsonUtil::JsonToString(value), result, result_len);
}

void KeepJsonValueToMemory(const Json::Value& value, char*& result, int& result_len) {
  KeepTextToMemory(JsonUtil::JsonToString(value, JsonStyle::kTabs), result, result_len);
}

}  // namespace quendal
