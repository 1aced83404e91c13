// JSON texts to and from the host. For long lists of flat records see JsonListWriter.

#pragma once

#include <json/json.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace quendal {

// The two layouts that the host receives. Both write members in byte order, doubles with 17 digits
// and "\u" escapes beyond ASCII, and end without a line feed.
enum class JsonStyle { kThreeSpaces, kTabs };

namespace JsonUtil {

// One level of indentation.
constexpr const char* Indentation(JsonStyle style) {
  return style == JsonStyle::kTabs ? "\t" : "   ";
}

std::string JsonToString(const Json::Value& value, JsonStyle style = JsonStyle::kThreeSpaces);

// Neither logs or throws. A file that cannot be opened, or anything but a regular file (which is
// not waited for), gives false and leaves `error` alone.
bool ParseJsonString(std::string_view text, Json::Value& value, std::string& error);
bool ParseJsonFile(const std::string& path, Json::Value& value, std::string& error);

// Writes the three-space text. False unless all of it reached the file.
[[nodiscard]] bool Dump(const Json::Value& value, std::fstream& file);
[[nodiscard]] bool Dump(const Json::Value& value, const std::string& path);

// Readers for JSON of any shape, where jsoncpp's own would throw. A member that is missing, or
// asked of what is no object, is null; the text of null, a boolean, an array or an object is
// empty.
const Json::Value& Member(const Json::Value& object, std::string_view name);
std::string Text(const Json::Value& value);

// A number, or a text that is one in decimal; anything else is 0.
int64_t Integer(const Json::Value& value);
double Real(const Json::Value& value);

// The value itself if it is an array, else one without elements.
const Json::Value& Elements(const Json::Value& value);

}  // namespace JsonUtil

// Parses a text from the host. Logs what is wrong with it and returns 1302.
[[nodiscard]] int StringToJson(std::string_view text, Json::Value& value);

// The text of a member; empty when `name` is.
std::string GetMediaLocalPath(const Json::Value& object, std::string_view name);

// Leaves a job's result for the host: a block from malloc, without a NUL, that FreeRestoreData
// releases. What `result` held is not released. Throws when there is no room.
void KeepTextToMemory(std::string_view text, char*& result, int& result_len);

// The same for a value's three-space text, and for its tab-indented text.
void ConvertToJsonCommon(const Json::Value& value, char*& result, int& result_len);
void KeepJsonValueToMemory(const Json::Value& value, char*& result, int& result_len);
inline constexpr auto& WriteJsonValueToMemory = KeepJsonValueToMemory;

}  // namespace quendal
