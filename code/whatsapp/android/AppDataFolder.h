// The folder tree in which an Android backup keeps WhatsApp's databases.

#pragma once

#include <string>
#include <string_view>

namespace quendal {

// Below an app-data folder; WhatsApp Business uses the same.
inline constexpr char kWhatsAppDatabaseFolder[] = "apps/com.whatsapp/db";

// Makes `folder` an app-data folder whose msgstore.db is a copy of `database`, with the rows in its
// "-wal" and nothing that an earlier job left. Returns 1308 when `database` is no file, 1312 when
// the tree cannot be created and 1314 when the copy fails.
[[nodiscard]] int BuildWhatsAppBackupFolderStructure(std::string_view folder,
                                                     const std::string& database);

}  // namespace quendal
