// Every job run again on the folders in which it has left a finished result.

#include <gtest/gtest.h>

#include <map>

#include "interface/lib_quendal.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

constexpr int kMessages = 40;

// The jobs that refuse a folder that holds their result, with their code. The others replace it,
// or add to it what it lacks.
int RefusalOf(const std::string& name) {
  static const std::map<std::string, int> kRefusals = {
      {"android-to-ios", QN_ERROR_EXECUTE},
      {"android-to-ios-older-layout", QN_ERROR_EXECUTE},
      {"android-to-ios-business", QN_ERROR_EXECUTE},
      {"ios-to-android", QN_ERROR_EXECUTE},
      {"ios-to-android-business", QN_ERROR_EXECUTE},
      {"ios-to-android-wal", QN_ERROR_EXECUTE},
      {"ios-to-android-business-wal", QN_ERROR_EXECUTE},
      {"older-ios-to-android", QN_ERROR_SET_UP_TARGET},
      {"older-ios-to-android-business", QN_ERROR_SET_UP_TARGET},
      {"older-ios-to-android-wal", QN_ERROR_SET_UP_TARGET},
      {"older-ios-to-android-business-wal", QN_ERROR_SET_UP_TARGET},
      {"restore-sms", QN_ERROR_EXCEPTION},
      {"restore-sms-wal", QN_ERROR_EXCEPTION},
  };
  const auto refusal = kRefusals.find(name);
  return refusal != kRefusals.end() ? refusal->second : QN_OK;
}

class SecondRunTest : public testing::TestWithParam<std::string> {};

TEST_P(SecondRunTest, ARefusedRunWritesNothing) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  ASSERT_EQ(prepared.RunAfresh().code, QN_OK);
  const auto first = Stamps(prepared.folder());

  const Outcome second = prepared.Run();
  EXPECT_EQ(second.code, RefusalOf(GetParam()));
  if (second.code != QN_OK) {
    EXPECT_FALSE(second.result);
    EXPECT_EQ(Stamps(prepared.folder()), first);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryJob, SecondRunTest, testing::ValuesIn(ScenarioNames()), TestNameOf);

}  // namespace
}  // namespace quendal::test
