// Every job in a folder whose name holds what paths, URIs and JSON treat specially.

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"

namespace quendal::test {
namespace {

constexpr int kMessages = 20;
constexpr char kOddName[] = "a b 'c' \"d\" 50% ?e=1 #f ü 日本";

// The result with the folder's path replaced by "FOLDER", so that results from two folders compare.
Json::Value WithoutFolder(const Json::Value& value, const std::string& folder) {
  if (value.isString()) {
    std::string text = value.asString();
    // The search goes on from the same place after a replacement, since "FOLDER" cannot hold a
    // path with a slash. The folder must not be empty, or the loop would not end. With the folder
    // /tmp/x/work, "/tmp/x/work/out" becomes "FOLDER/out".
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
      text.replace(at, folder.size(), "FOLDER");
    }
    return text;
  }
  Json::Value copy = value;
  if (value.isArray()) {
    for (Json::Value& element : copy) element = WithoutFolder(element, folder);
  } else if (value.isObject()) {
    // Only the values are rewritten; a path used as a member's name stays as it is.
    for (const std::string& name : value.getMemberNames()) {
      copy[name] = WithoutFolder(value[name], folder);
    }
  }
  return copy;
}

// Null for a run without a result, so two such runs compare equal.
Json::Value ResultOf(const Outcome& outcome, const std::string& folder) {
  Json::Value result;
  if (!outcome.result) return result;
  std::istringstream text(*outcome.result);
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &result, &errors)) << errors;
  return WithoutFolder(result, folder);
}

class FolderNameTest : public testing::TestWithParam<std::string> {};

TEST_P(FolderNameTest, AnyCharacterInTheFolderNameWorks) {
  const PreparedScenario plain(ScenarioNamed(GetParam()), kMessages);
  const PreparedScenario odd(ScenarioNamed(GetParam()), kMessages, kOddName);
  const auto sources = odd.Sources();

  Outcome expected = plain.RunAfresh();
  Outcome outcome = odd.RunAfresh();
  // The run in the plain folder sets the standard, so nothing is compared unless it succeeded.
  ASSERT_EQ(expected.code, 0);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(ResultOf(outcome, odd.folder()), ResultOf(expected, plain.folder()));
  // The raw texts may differ by the folder's path and were compared above without it. With the
  // same text in both, the comparison below covers the code, the number of reports and the files.
  outcome.result = expected.result;
  EXPECT_EQ(outcome, expected);
  EXPECT_EQ(odd.Sources(), sources);
}

INSTANTIATE_TEST_SUITE_P(EveryJob, FolderNameTest, testing::ValuesIn(ScenarioNames()), TestNameOf);

}  // namespace
}  // namespace quendal::test
