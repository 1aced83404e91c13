// The fixed names of the files that the jobs look for and create.

#pragma once

namespace quendal {

inline constexpr char kPathSeparator[] = "/";

// Android.
inline constexpr char android_whatsapp_filename[] = "msgstore.db";
inline constexpr char android_device_whatsapp_media_path[] = "/sdcard/WhatsApp/";
inline constexpr char android_device_whatsapp_business_media_path[] = "/sdcard/WhatsApp Business/";

// An iOS backup keeps each file under its file id: the SHA-1 digest of "<domain>-<relative path>".
// This database maps the ids back.
inline constexpr char ios_manifest_filename[] = "Manifest.db";

inline constexpr char kHomeDomain[] = "HomeDomain";
// Library/SMS/sms.db
inline constexpr char ios_sms_filename[] = "3d0d7e5fb2ce288813306e4d4636395e047a3d28";

// The relative paths of the WhatsApp stores, in the domain of either edition.
inline constexpr char kIosChatStorePath[] = "ChatStorage.sqlite";
inline constexpr char kIosLabelStorePath[] = "Labels.sqlite";
inline constexpr char kIosCallHistoryStorePath[] = "CallHistory.sqlite";

// What SQLite adds to a database's name for its write-ahead log and its rollback journal.
inline constexpr char kWalSuffix[] = "-wal";
inline constexpr char kJournalSuffix[] = "-journal";

// WhatsApp.
inline constexpr char kWhatsAppGroup[] = "group.net.whatsapp.WhatsApp.shared";
inline constexpr char kWhatsAppDomain[] = "AppDomainGroup-group.net.whatsapp.WhatsApp.shared";
// ChatStorage.sqlite
inline constexpr char ios_whatsapp_filename[] = "7c7fba66680ef796b916b067077cc246adacf01d";
// ContactsV2.sqlite
inline constexpr char ios_whatsapp_contact_filename[] = "b8548dc30aa1030df0ce18ef08b882cf7ab5212f";
// calls.log
inline constexpr char ios_whatsapp_calls_log_filename[] =
    "8c8d5e73e785f7253e060cfe9ffcf8b8d424a299";
// calls.backup.log
inline constexpr char ios_whatsapp_calls_backup_log_filename[] =
    "a6a66aff378ee034ade25bd3885408a0488469cc";
// The call history database.
inline constexpr char ios_whatsapp_call_log_db[] = "1b432994e958845fffe8e2f190f26d1511534088";
// Library/Preferences/<app group>.plist
inline constexpr char ios_whatsApp_shared_plist[] = "be7e71b773c6d7d4114a8acf0529f623f3884bfb";

// WhatsApp Business.
inline constexpr char kWhatsAppBusinessGroup[] = "group.net.whatsapp.WhatsAppSMB.shared";
inline constexpr char kWhatsAppBusinessDomain[] =
    "AppDomainGroup-group.net.whatsapp.WhatsAppSMB.shared";
// ChatStorage.sqlite
inline constexpr char ios_whatsapp_business_filename[] = "724bd3b98b18518b455a87c1f3ac3a0d189c4466";
// calls.log
inline constexpr char ios_whatsapp_business_calls_log_filename[] =
    "aa5dc1fdf32e98de25f38029160973f63b4def9d";
// The label database.
inline constexpr char ios_whatsapp_business_label_db[] = "51b069ef8359225fe560fe3cb4807212e6641cfd";
// The call history database.
inline constexpr char ios_whatsapp_business_call_log_db[] =
    "b463f7c4365eefc5a8723930d97928d4e907c603";
// Library/Preferences/<app group>.plist
inline constexpr char ios_whatsAppSMB_shared_plist[] = "681840b90e793135c38aafed9c9694011cfe95e0";

}  // namespace quendal
