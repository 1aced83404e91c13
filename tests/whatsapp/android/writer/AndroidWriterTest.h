// An iOS backup that a test fills row by row, and the Android database that the job makes of it.

#pragma once

#include <gmock/gmock.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/Bytes.h"
#include "samples/IosBackup.h"
#include "samples/whatsapp/History.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"

namespace quendal::test {

inline constexpr char kAna[] = "1@s.whatsapp.net";
inline constexpr char kBo[] = "2@s.whatsapp.net";
inline constexpr char kCy[] = "3@s.whatsapp.net";
inline constexpr char kTeam[] = "9@g.us";  // Bo, who created it, Cy and the owner.
inline constexpr char kList[] = "0@broadcast";

enum ChatKey { kAnaChat = 1, kTeamChat, kListChat };

// Values of ZMESSAGETYPE.
enum IosType {
  kIosText = 0,
  kIosImage = 1,
  kIosVideo = 2,
  kIosAudio = 3,
  kIosContact = 4,
  kIosLocation = 5,
  kIosGroupEvent = 6,
  kIosLink = 7,
  kIosDocument = 8,
  kIosNotice = 10,
  kIosSticker = 15,
  kIosTimer = 28,
  kIosCall = 59,
  kIosEvent = 63,
};

// Message number n has the key n, the key id "Kn" and the time n seconds after kEpoch, all from 1.
struct IosMessage {
  ChatKey chat = kAnaChat;
  int type = kIosText;
  int event = 0;
  bool from_me = false;
  std::string text;
  std::string member;
  std::string to_jid;
  std::optional<std::string> key_id;
  std::string item;  // Assignments to the columns of its media item.
  Bytes metadata;
};

class AndroidWriterTest : public testing::Test {
 protected:
  // In seconds since 2001; 2020-01-06 and 1,578,307,200 seconds since 1970.
  static constexpr int64_t kEpoch = 600'000'000;

  explicit AndroidWriterTest(const std::vector<samples::whatsapp::Label>& labels = {});

  // Returns the message's key.
  int64_t Add(const IosMessage& message);
  // Adds a message with a file of that name, which the backup has. Returns the file's path.
  std::string AddWithFile(IosMessage message, const std::string& name);
  // Adds plain texts until what comes next is on another page.
  void FillPage();
  void AddMember(ChatKey chat, const std::string& jid, bool is_active = true);
  void Hide(ChatKey chat, int flag = 1);

  // Expects the job to succeed and no side row to point at nothing.
  JobRun Convert();
  JobRun TryToConvert();

  Lines Rows(const std::string& sql) const { return Select(msgstore_, sql); }

  // The SQL for the user part of the contact whose jid row `column` names, or "-".
  static std::string UserOf(const std::string& column);

  static Bytes QuoteOf(std::string_view key_id);

  const bool is_business_;
  TempFolder folder_;
  samples::IosBackup backup_{folder_ / "backup"};
  std::string chat_store_;
  const std::string msgstore_ = folder_ / "out/msgstore.db";

 private:
  int64_t last_key_ = 0;
};

}  // namespace quendal::test
