#include <gtest/gtest.h>

#include <cstdlib>

#include "common/JsonListWriter.h"
#include "common/JsonUtil.h"
#include "common/ReturnCodes.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

std::string HandedToHost(auto keep, const Json::Value& value) {
  char* result = nullptr;
  int length = 0;
  keep(value, result, length);
  const std::string text(result, length);
  std::free(result);
  return text;
}

TEST(Json, ResultTextsHaveTheLayoutThatTheHostReads) {
  Json::Value value;
  EXPECT_EQ(HandedToHost(ConvertToJsonCommon, value), "null");
  value["b"] = "é/";
  value["a"] = 0.35;
  EXPECT_EQ(HandedToHost(ConvertToJsonCommon, value),
            "{\n   \"a\" : 0.34999999999999998,\n   \"b\" : \"\\u00e9/\"\n}");
  EXPECT_EQ(HandedToHost(KeepJsonValueToMemory, value),
            "{\n\t\"a\" : 0.34999999999999998,\n\t\"b\" : \"\\u00e9/\"\n}");
}

TEST(Json, TheListWriterGivesTheTextOfJsoncpp) {
  const std::string texts[] = {"plain/a.jpg", "", "\"\\\t\x01\x7F", "é😀\xFF", {"a\0b", 3}};
  for (const JsonStyle style : {JsonStyle::kThreeSpaces, JsonStyle::kTabs}) {
    for (const std::string name : {"", "list"}) {
      for (int count = 0; count <= std::ssize(texts); ++count) {
        JsonListWriter writer(style, name);
        Json::Value document;
        Json::Value& list = name.empty() ? document : document[name];
        for (int i = 0; i < count; ++i) {
          writer.Add({{"path", texts[i]}, {"type", -i}});
          list[i]["path"] = texts[i];
          list[i]["type"] = -i;
        }
        EXPECT_EQ(std::move(writer).Finish(), JsonUtil::JsonToString(document, style));
      }
    }
  }
}

TEST(Json, BadInputNeverThrows) {
  Json::Value value;
  EXPECT_EQ(StringToJson("", value), kErrorParseJson);
  EXPECT_EQ(StringToJson(std::string(5000, '['), value), kErrorParseJson);
  ASSERT_EQ(StringToJson(R"({"text": "a", "number": 7, "list": [1]})", value), kOk);
  EXPECT_EQ(GetMediaLocalPath(value, "text"), "a");
  EXPECT_EQ(GetMediaLocalPath(value, "number"), "7");
  EXPECT_EQ(GetMediaLocalPath(value, "list"), "");
  EXPECT_EQ(GetMediaLocalPath(value["list"], "text"), "");
}

TEST(Json, FilesRoundTripAndFailuresAreReported) {
  const TempFolder folder;
  Json::Value written;
  written["name"] = "é";
  Json::Value read;
  std::string error;
  ASSERT_TRUE(JsonUtil::Dump(written, folder / "a.json"));
  ASSERT_TRUE(JsonUtil::ParseJsonFile(folder / "a.json", read, error));
  EXPECT_EQ(read, written);
  EXPECT_FALSE(JsonUtil::Dump(written, folder / "missing/a.json"));
  EXPECT_FALSE(JsonUtil::ParseJsonFile(folder / "missing.json", read, error));
  EXPECT_FALSE(JsonUtil::ParseJsonFile(folder.path(), read, error));
}

}  // namespace
}  // namespace quendal::test
