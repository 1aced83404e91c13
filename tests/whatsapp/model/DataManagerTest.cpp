#include <gmock/gmock.h>

#include "whatsapp/model/DataManager.h"
#include "whatsapp/model/MediaPath.h"

namespace quendal {
namespace {

constexpr char kGroup[] = "15550100001-1600000000@g.us";

TEST(DataManager, NumbersMessagesAcrossPagesAndRefusesDuplicatesWithinOne) {
  WhatsappDataManager model("in", "out", /*is_business=*/false);
  const auto insert = [&](int from_me, const char* sender, const char* chat = kGroup) {
    return model.InsertMsgList(
        {.from_me = from_me, .key_id = "KEY", .chat_jid = chat, .sender_jid = sender});
  };
  ASSERT_TRUE(model.InsertChatList({.jid = kGroup, .name = "first"}));
  EXPECT_FALSE(model.InsertChatList({.jid = kGroup, .name = "second"}));
  EXPECT_FALSE(model.InsertChatList({}));

  EXPECT_TRUE(insert(0, "ada"));
  EXPECT_FALSE(insert(0, "ada"));
  EXPECT_TRUE(insert(0, "bo"));
  EXPECT_TRUE(insert(1, "ada"));
  EXPECT_FALSE(insert(0, "cy", "unknown@g.us"));

  WhatsappChat& chat = *model.GetChatInfo(kGroup, /*log_missing=*/false);
  EXPECT_EQ(chat.name, "first");
  chat.messages.clear();
  ASSERT_TRUE(insert(0, "ada"));
  EXPECT_EQ(chat.messages.begin()->seq, 4);
}

TEST(MediaPath, IsNamedByTheHashOfTheAndroidPath) {
  EXPECT_EQ(MediaAnDevPathToIOSDevPath("abc", "chat"),
            "Media/chat/a/9/a9993e364706816aba3e25717850c26c9cd0d89d");
  for (const auto& [path, ending] : {std::pair("a/b.tar.jpg", "\\.jpg"),
                                     {"a.b/c", ""},
                                     {"a/b.pdé/", ""},
                                     {"a/b.pdé", "\\.pd"}}) {
    EXPECT_THAT(MediaAnDevPathToIOSDevPath(path, "chat"),
                testing::MatchesRegex(std::string("Media/chat/././[0-9a-f]{40}") + ending));
  }
}

}  // namespace
}  // namespace quendal
