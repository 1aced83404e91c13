#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>

#include "tests/support/Files.h"
#include "whatsapp/ios/IosMediaList.h"
#include "whatsapp/ios/ProfilePictures.h"

namespace quendal {
namespace {

Json::Value Parse(const std::string& text) {
  Json::Value value;
  std::istringstream(text) >> value;
  return value;
}

TEST(IosMediaList, ListsEachPathOnceAndFoldersFirst) {
  IosMediaList list("D");
  list.AddContainer();
  list.Add({.ios_device_path = "M//a/1.jpg", .local_path = "/out/1", .an_device_path = "unused"});
  list.Add({.ios_device_path = "M/a/1.jpg", .local_path = "/out/again"});
  list.Add({.ios_device_path = "M/a/2.jpg", .an_device_path = "Media/2.jpg"});
  list.Add({.ios_device_path = "M/b/3.jpg"});

  EXPECT_EQ(Parse(std::move(list).Finish()), Parse(R"([
    {"ios_domain": "D", "ios_type": 1, "ios_device_path": "", "an_device_path": ""},
    {"ios_domain": "D", "ios_type": 1, "ios_device_path": "M", "an_device_path": ""},
    {"ios_domain": "D", "ios_type": 1, "ios_device_path": "M/a", "an_device_path": ""},
    {"ios_domain": "D", "ios_type": 0, "ios_device_path": "M/a/1.jpg", "local_path": "/out/1"},
    {"ios_domain": "D", "ios_type": 0, "ios_device_path": "M/a/2.jpg",
     "an_device_path": "Media/2.jpg"},
    {"ios_domain": "D", "ios_type": 1, "ios_device_path": "M/b", "an_device_path": ""},
    {"ios_domain": "D", "ios_type": 0, "ios_device_path": "M/b/3.jpg"}])"));
}

TEST(ProfilePictureFinder, NamesPicturesApartAndStaysInTheAvatarFolder) {
  const test::TempFolder android;
  for (const char* name : {"Avatars/1@a.j", "Avatars/1@b.j", "Avatars/plain.j", "secret@a.j"}) {
    test::PutFile(android.path() + "/apps/com.whatsapp/f/" + name, "picture");
  }
  ProfilePictureFinder finder(android.path());
  const ProfilePicture first = finder.Find("1@a").value();
  EXPECT_EQ(first.ios_device_path, "Media/Profile/1-" + first.id + ".jpg");
  EXPECT_EQ(test::ReadFile(first.local_path), "picture");
  EXPECT_NE(finder.Find("1@b").value().ios_device_path, first.ios_device_path);
  for (const char* jid : {"2@a", "plain", "../secret@a"}) EXPECT_FALSE(finder.Find(jid)) << jid;
}

}  // namespace
}  // namespace quendal
