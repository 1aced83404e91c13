#include "tests/plist/PlistTesting.h"

namespace quendal::test {
namespace {

using namespace std::string_literals;
using PlistUtil::GetInfoMap;
using PlistUtil::kIncompleteArchive;
using PlistUtil::NsDictionary;

template <class... Numbers>
PlistArray Uids(Numbers... numbers) {
  return {static_cast<PlistUid>(numbers)...};
}

PlistDictionary Instance(PlistArray keys, PlistArray values) {
  return {{"$class", PlistUid{1}}, {"NS.keys", keys}, {"NS.objects", values}};
}

PlistDictionary Top(PlistUid root) { return {{"root", root}}; }

Bytes Archive(PlistArray objects, PlistUid root) {
  return BinaryList(PlistDictionary{{"$objects", objects}, {"$top", Top(root)}});
}

TEST(KeyedArchive, StoresEqualObjectsOnceAndTheRootLast) {
  const char null_elsewhere[] = "$null";
  Bytes archive;
  PlistUtil::NsSerialization({{"a", "a"s},
                              {"b", NsDictionary({{"a", 7}})},
                              {"c", NsDictionary({{"a", 7}})},
                              {"d", null_elsewhere}},
                             archive);

  const PlistDictionary description = {{"$classes", PlistArray{"NSDictionary"s, "NSObject"s}},
                                       {"$classname", "NSDictionary"s}};
  const PlistArray objects = {"$null"s,
                              description,
                              "a"s,
                              "b"s,
                              "c"s,
                              "d"s,
                              7LL,
                              Instance(Uids(2), Uids(6)),
                              Instance(Uids(2, 3, 4, 5), Uids(2, 7, 7, 0))};
  const PlistDictionary expected = {{"$archiver", "NSKeyedArchiver"s},
                                    {"$objects", objects},
                                    {"$top", Top(8)},
                                    {"$version", 100000LL}};
  EXPECT_THAT(ReadList(AsChars(archive)), IsPlistValue(expected));
}

TEST(KeyedArchive, KeepsDataAndWideIntegersInsideTheirInstance) {
  const PlistDictionary plain = {{"nested", true}};
  PlistUtil::NsKeyedArchiver archiver;
  archiver.AddObject(PlistDictionary{{"$class", plain},
                                     {"data", PlistData{'x'}},
                                     {"empty", PlistValue()},
                                     {"narrow", 1},
                                     {"wide", 1LL}});
  EXPECT_EQ(archiver.AddObject(1LL), 4U);
  archiver.SetEntrance(3);
  archiver.SetEntrance(5);
  Bytes archive;
  archiver.Dump(archive);

  const PlistDictionary instance = {{"$class", PlistUid{1}},
                                    {"data", PlistData{'x'}},
                                    {"empty", PlistUid{0}},
                                    {"narrow", PlistUid{2}},
                                    {"wide", 1LL}};
  PlistArray objects;
  PlistUtil::GetObjArray(archive, objects);
  EXPECT_THAT(objects, IsPlistValue(PlistArray{"$null"s, plain, 1LL, instance, 1LL}));
  EXPECT_THAT(boost::any_cast<PlistDictionary>(ReadList(AsChars(archive))).at("$top"),
              IsPlistValue(Top(3)));
}

TEST(KeyedArchive, TellsValuesApartByTypeAndContent) {
  const PlistArray distinct = {1,
                               2,
                               1LL,
                               PlistUid{1},
                               1.0,
                               1.0F,
                               2.0F,
                               true,
                               "1",
                               "2",
                               "1"s,
                               u"1"s,
                               u"2"s,
                               PlistData{'1'},
                               PlistArray{1},
                               PlistArray{1, 1},
                               PlistDictionary{{"a", 1}},
                               PlistDictionary{{"a", 2}},
                               PlistDictionary{{"b", 1}},
                               UtcMidnight(2001, 1, 1),
                               UtcMidnight(2001, 1, 2),
                               Plist::ExactDate{0.5},
                               Plist::ExactDate{1.5}};
  for (size_t i = 0; i < distinct.size(); ++i) {
    for (size_t j = 0; j < distinct.size(); ++j) {
      EXPECT_EQ(PlistUtil::CompareObj(distinct[i], distinct[j]), i == j) << i << " and " << j;
    }
  }
}

TEST(KeyedArchive, GivesItsMembersBack) {
  Bytes archive;
  PlistUtil::NsSerialization({{"name", "Zoë"s}, {"text", u"日本"s}}, archive);
  PlistDictionary members = {{"name", false}, {"other", true}};
  EXPECT_EQ(GetInfoMap(archive, members), 0);
  EXPECT_THAT(members,
              IsPlistValue(PlistDictionary{{"name", "Zoë"s}, {"other", true}, {"text", "日本"s}}));
}

TEST(KeyedArchive, NeverFollowsAReferenceToNothing) {
  const std::pair<Bytes, int> cases[] = {
      {BinaryList(PlistDictionary{{"$top", Top(0)}}), kIncompleteArchive},
      {BinaryList(PlistDictionary{{"$objects", PlistArray{"$null"}}}), kIncompleteArchive},
      {Archive({}, 0), kIncompleteArchive},
      {Archive({"$null"}, 1), kIncompleteArchive},
      {Archive({"$null", Instance(Uids(2), Uids(0))}, 1), kIncompleteArchive},
      {Archive({"$null", Instance(Uids(0), Uids(2))}, 1), kIncompleteArchive},
      {Archive({"$null", Instance(Uids(0), Uids())}, 1), 0},
      {Archive({"$null", PlistDictionary()}, 1), 0},
  };
  for (const auto& [archive, code] : cases) {
    PlistDictionary members;
    EXPECT_EQ(GetInfoMap(archive, members), code);
    EXPECT_TRUE(members.empty());
  }
}

TEST(KeyedArchive, ThrowsForPartsOfTheWrongType) {
  PlistDictionary members;
  EXPECT_THROW(GetInfoMap(Archive({"$null"}, 0), members), boost::bad_any_cast);
  EXPECT_THROW(GetInfoMap(Archive({7, Instance(Uids(0), Uids(0))}, 1), members),
               boost::bad_any_cast);
  EXPECT_THROW(GetInfoMap(Bytes(), members), Plist::Error);
}

}  // namespace
}  // namespace quendal::test
