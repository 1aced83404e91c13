#include <cstdlib>

#include "common/StringUtil.h"
#include "plist/plist_XOS.h"
#include "tests/plist/PlistTesting.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

TEST(PlistAccessors, SaveAndLoadWhatNestedWrappersWrote) {
  const TempFolder folder;
  CPListDictionary written("");
  written.WriteInt32("calls", 1);
  written.WriteArray("calls")->WriteDictionary(0)->WriteString("name", "Zoë");
  written.WriteArray("calls")->WriteDatetime(1, "2024-07-09 17:05:00");
  written.WriteArray("calls")->WriteData(2, std::string("a\0b", 3));
  ASSERT_TRUE(written.Save((folder / "list").c_str()));

  const std::string path = StrUtil::Replace(folder / "list", '/', '\\');
  const auto calls = CPListDictionary(path.c_str()).ReadArray("calls");
  ASSERT_NE(calls, nullptr);
  ASSERT_EQ(calls->GetCount(), 3);
  std::string name, time, data;
  EXPECT_TRUE(calls->ReadDictionary(0)->ReadString("name", name));
  EXPECT_TRUE(calls->ReadDatetime(1, time));
  EXPECT_TRUE(calls->ReadData(2, data));
  EXPECT_EQ(name, "Zoë");
  EXPECT_EQ(time, "2024-07-09 17:05:00");
  EXPECT_EQ(data, std::string("a\0b", 3));
}

TEST(PlistAccessors, ConvertNumbersButNoOtherTypes) {
  PlistDictionary members = {{"real", 2.9}, {"integer", 3LL}, {"uid", PlistUid{4}}, {"flag", true}};
  const CPListDictionary list(&members, /*owns=*/false);
  int integer = 0;
  double real = 0;
  unsigned int uid = 0;
  bool flag = false;
  std::string text = "stale";
  EXPECT_TRUE(list.ReadInt32("real", integer));
  EXPECT_TRUE(list.ReadDouble("integer", real));
  EXPECT_TRUE(list.ReadKeyedArchiverUID("uid", uid));
  EXPECT_TRUE(list.ReadBool("flag", flag));
  EXPECT_FALSE(list.ReadInt32("uid", integer));
  EXPECT_FALSE(list.ReadKeyedArchiverUID("integer", uid));
  EXPECT_FALSE(list.ReadString("missing", text));
  EXPECT_EQ(list.ReadArray("flag"), nullptr);
  EXPECT_EQ(std::tie(integer, real, uid, flag, text), std::make_tuple(2, 3.0, 4U, true, ""));
}

TEST(PlistAccessors, ReplaceInRangeAndAppendOtherwise) {
  PlistArray elements;
  CPListArray list(&elements, /*owns=*/false);
  list.WriteInt8(-1, 1);
  list.WriteInt16(1, 2);
  list.WriteString(9, "");
  list.WriteFloat(1, 1.5F);
  EXPECT_FALSE(list.WriteDatetime(0, "09.07.2024"));
  EXPECT_FALSE(list.Delete(3));
  EXPECT_THAT(elements, IsPlistValue(PlistArray{1LL, 1.5, std::string()}));
  EXPECT_TRUE(list.Delete(0));
  EXPECT_THAT(elements, IsPlistValue(PlistArray{1.5, std::string()}));

  EXPECT_FALSE(CPListDictionary("").WriteString("key", ""));
}

TEST(PlistAccessors, PassThroughMemoryInEitherForm) {
  PlistDictionary members = ListOfEveryForm();
  const CPListDictionary list(&members, /*owns=*/false);
  for (const auto encode : {&CPListDictionary::plist_to_bin, &CPListDictionary::plist_to_xml}) {
    char* buffer = nullptr;
    const int length = (list.*encode)(buffer);
    CPListDictionary copy(L"");
    copy.plist_from_bin(buffer, length);
    std::free(buffer);

    std::vector<std::string> keys;
    std::vector<const PlistValue*> values;
    ASSERT_EQ(copy.ReadKeyAndValue(keys, values), 5);
    EXPECT_THAT(*values.back(), IsPlistValue(members.at(keys.back())));
  }
}

TEST(PlistAccessors, AreInvalidWithoutAListOfTheirType) {
  const TempFolder folder;
  PutFile(folder / "malformed", "bplist00");
  PutFile(folder / "array", "<plist><array/></plist>");
  for (const char* name : {"missing", "malformed", "array"}) {
    CPListDictionary list((folder / name).c_str());
    EXPECT_FALSE(list.IsValid()) << name;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.WriteBool("key", true));
    EXPECT_EQ(list.WriteArray("key"), nullptr);
  }
  EXPECT_TRUE(CPListArray((folder / "array").c_str()).IsValid());
}

}  // namespace
}  // namespace quendal::test
