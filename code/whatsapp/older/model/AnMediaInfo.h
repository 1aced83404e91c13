// What the `thumb_image` of an older Android message yields: a medium's details, or the picture of
// a link preview.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Bytes.h"
#include "whatsapp/older/model/MWhatsAppData.h"

namespace quendal {

inline constexpr int kNoThumbnail = -1;

// Sets the file path, the download path and the media key, each only if the blob has it.
void GetAnMediaInfoFromThumbImage(ByteView thumb_image, MMediaInfo& media);

// Sets the link preview of a text and saves its picture. kNoThumbnail when the blob is not empty
// but holds no JPEG, else 0.
int GetIOSMsgTextMsgMediaInfo(MMessageInfo& message, ByteView thumb_image);

// Saves the picture of a link preview in the model's output folder, if there is one, under the
// message's key id, if that is a plain file name. A copy of the message in another chat gets
// "<key id>-2.thumb", and so on.
void SavePreviewThumbnail(const MMessageInfo& message, ByteView picture);

// Writes a thumbnail to `path` and, if that succeeds, records it in the model for its message. One
// that is cut short sets the model's `thumbnail_code`; one that cannot be opened is counted in its
// `left_out`.
void SaveThumbnail(ByteView picture, const std::string& path, const MessageIdentity& message);

// The identity under which a message's thumbnail is filed.
MessageIdentity IdentityOf(const MMessageInfo& message);

// 0, or kNoThumbnail with a line in the log when the file cannot be opened or written.
int SaveBlobInfoToFile(ByteView bytes, const std::string& path);

// A `media_key_info`. It declares 32 bytes, whatever the size of the key.
Bytes MediaKeyInfo(ByteView key);

Bytes ConvertIntergeToVarIntLittleEnd(uint64_t value);

}  // namespace quendal
