#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "whatsapp/model/DataManager.h"
#include "whatsapp/model/ThumbnailTable.h"

namespace quendal {
namespace {

using File = MiddleData::DataManager::MediaFileInfo;

constexpr char kAda[] = "15550100001@s.whatsapp.net";
constexpr char kBen[] = "15550100002@s.whatsapp.net";

// The file of a message is its own, found only by its chat, key id and direction, or by its chat
// and key id when it was filed without a direction.
TEST(ThumbnailTable, FindsAFileOnlyByItsOwnMessage) {
  ThumbnailTable<File> files;
  files[{kAda, 1, "K"}].local_path = "out/ada-sent";
  files[{kAda, kDirectionUnknown, "L"}].local_path = "out/ada-either";
  files[{kBen, 0, "K"}].local_path = "out/ben-received";
  const MessageIdentity sent = {kAda, 1, "K"};
  EXPECT_EQ(&files[sent], files.Find(sent));  // Filed once.
  EXPECT_EQ(files.size(), 3u);

  for (const auto& [message, found] :
       std::initializer_list<std::pair<MessageIdentity, std::string>>{
           {{kAda, 1, "K"}, "out/ada-sent"},
           {{kBen, 0, "K"}, "out/ben-received"},
           {{kAda, 0, "L"}, "out/ada-either"},
           {{kAda, 1, "L"}, "out/ada-either"},
           {{kAda, 0, "K"}, "none"},
           {{kBen, 1, "K"}, "none"},
           {{kBen, 0, "L"}, "none"},
           {{kAda, 1, "M"}, "none"}}) {
    const File* file = std::as_const(files).Find(message);
    EXPECT_EQ(file != nullptr ? file->local_path : "none", found)
        << message.chat_jid << " " << message.from_me << " " << message.key_id;
  }
}

// A name after a key id goes to the first message that takes it; each other copy gets the next
// free number.
TEST(ThumbnailTable, NumbersTheNamesOfTheCopiesOfAKeyId) {
  ThumbnailTable<File> files;
  const MessageIdentity copies[] = {{kAda, 1, "K"}, {kBen, 1, "K"}, {kAda, 0, "K"}};
  std::vector<std::string> names;
  for (const MessageIdentity& copy : copies) {
    names.push_back(files.NameFor(copy, "K", ".thumb"));
    files[copy].local_path = "out/" + names.back();
  }
  EXPECT_THAT(names, testing::ElementsAre("K.thumb", "K-2.thumb", "K-3.thumb"));
  EXPECT_EQ(files.NameFor(copies[1], "K", ".thumb"), "K-2.thumb");  // Its own name again.
  EXPECT_EQ(files.NameFor({kBen, 0, "K"}, "K", ".thumb"), "K-4.thumb");
  EXPECT_EQ(files.NameFor({kBen, 0, "L"}, "L", ".thumb"), "L.thumb");
}

}  // namespace
}  // namespace quendal
