// The files and tables that the function-based WhatsApp code names.

#pragma once

#include "common/RestoreCommon.h"

namespace quendal {

// Files of an iOS backup, by their ids.
inline constexpr auto& kIOSFileNameManifest = ios_manifest_filename;
inline constexpr auto& kIOSFileNameChatStorage = ios_whatsapp_filename;
inline constexpr auto& kIOSFileNameContactV2 = ios_whatsapp_contact_filename;
inline constexpr char kIOSFileNameAddressBook[] = "31bb7ba8914766d4ba40d6dfb6113c8b614be442";
inline constexpr char kIOSFileNamePurplebuddy[] = "80fa782261261e54bb73c0253e5b6beefb6a2f39";
inline constexpr auto& kIOSFileNameCallLog = ios_whatsapp_calls_log_filename;
inline constexpr auto& kIOSFileNameCallLogBackup = ios_whatsapp_calls_backup_log_filename;
inline constexpr auto& kBusinessIOSFileNameChatStorage = ios_whatsapp_business_filename;
inline constexpr auto& kBusinessIOSFileNameLabels = ios_whatsapp_business_label_db;
inline constexpr char kBusinessIOSFileNameContactV2[] = "d7246a707f51ddf8b17ee2dddabd9e0a4da5c552";

inline constexpr char kIOSTableNameChatSession[] = "ZWACHATSESSION";
inline constexpr char kIOSTableNameMessage[] = "ZWAMESSAGE";
inline constexpr char kIOSTableNameGroupInfo[] = "ZWAGROUPINFO";
inline constexpr char kIOSTableNameGroupMember[] = "ZWAGROUPMEMBER";
inline constexpr char kIOSTableNameMediaItem[] = "ZWAMEDIAITEM";
inline constexpr char kIOSTableNameAddressbookContact[] = "ZWAADDRESSBOOKCONTACT";
inline constexpr char kIOSTableNamePrimaryKey[] = "Z_PRIMARYKEY";
inline constexpr char kIOSTableNameProfilePictureItem[] = "ZWAPROFILEPICTUREITEM";

inline constexpr auto& kAnDbNameMsgstore = android_whatsapp_filename;
inline constexpr char kAnDbNameStickers[] = "stickers.db";

inline constexpr char kAnTableNameGroupParticipantsUser[] = "group_participant_user";
inline constexpr char kAnTableNameJid[] = "jid";
inline constexpr char kAnTableNameGroupParticipants[] = "group_participants";
inline constexpr char kAnTableNameChatSession[] = "chat_list";
inline constexpr char kAnTableNameMessages[] = "messages";
inline constexpr char kAnTableNameMessagesBusinessContent[] = "message_template";
inline constexpr char kAnTableNameMessagesQuotes[] = "messages_quotes";
inline constexpr char kAnTableNameMessageQuoted[] = "message_quoted";
inline constexpr char kAnTableNameContacts[] = "wa_contacts";
inline constexpr char kAnTableNameCallLog[] = "call_log";
inline constexpr char kAnTableNameMissedCallLogs[] = "missed_call_logs";
inline constexpr char kAnTableNameGroupParticipantsHistory[] = "group_participants_history";
inline constexpr char kAnTableNameSystemChatParticipant[] = "message_system_chat_participant";
inline constexpr char kAnTableNameMessageThumbnails[] = "message_thumbnails";
inline constexpr char kAnTableNameMessageThumbnail[] = "message_thumbnail";
inline constexpr char kAnTableNameChatSettings[] = "settings";

// Despite their names, these two are the tables of the newer layout.
inline constexpr char kAnTableNameOldChatSession[] = "chat";
inline constexpr char kAnTableNameOldMessage[] = "message";

}  // namespace quendal
