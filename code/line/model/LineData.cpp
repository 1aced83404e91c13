#include "line/model/LineData.h"

#include <algorithm>
#include <ranges>
#include <utility>

namespace quendal {
namespace {

template <class Record>
bool KeepFirst(LineData::ById<Record>& records, std::string id, Record& record) {
  return !id.empty() && records.try_emplace(std::move(id), std::move(record)).second;
}

}  // namespace

const std::string& LineData::MsgExtraInfo::operator[](std::string_view key) const {
  static const std::string kAbsent;
  const auto found = params.find(key);
  return found != params.end() ? found->second : kAbsent;
}

bool LineData::InsertChatInfo(Chat chat) { return KeepFirst(chats, chat.chat_id, chat); }
bool LineData::InsertUserInfo(User user) { return KeepFirst(users, user.mid, user); }
bool LineData::InsertGroupInfo(Group group) { return KeepFirst(groups, group.id, group); }

// NOLINTNEXTLINE(performance-unnecessary-value-param): try_emplace moves it in.
bool LineData::InsertMsgInfo(Msg msg) {
  const auto chat = chats.find(msg.chat_id);
  if (chat == chats.end()) return false;

  // Both readers deliver ids in rising order, which makes the end the right place to look.
  auto& messages = chat->second.messages;
  const size_t count = messages.size();
  const uint32_t id = msg.id;
  messages.try_emplace(messages.end(), id, std::move(msg));
  return messages.size() > count;
}

const LineData::User* LineData::FindUser(std::string_view mid) const {
  const auto found = users.find(mid);
  return found != users.end() ? &found->second : nullptr;
}

std::vector<LineData::MsgInChat> LineData::MessagesById() const {
  std::vector<MsgInChat> entries;
  for (const Chat& chat : std::views::values(chats)) {
    for (const auto& [id, msg] : chat.messages) entries.push_back({id, &chat, &msg});
  }
  std::ranges::sort(entries, {}, &MsgInChat::id);
  return entries;
}

}  // namespace quendal
