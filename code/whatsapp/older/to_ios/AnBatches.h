#pragma once

namespace quendal {

// Reads the model's `android_folder` and writes its messages into a new chat database, a batch at a
// time, so that one batch is all there is in memory. Afterwards the model's `chats` are those that
// got a session, in the order of their keys and without messages.
[[nodiscard]] int GetAnChatListEx(bool business);

}  // namespace quendal
