// The app's shared preferences in an app-data folder, where it keeps its own number.

#pragma once

#include <string>
#include <string_view>

namespace quendal {

// Below an app-data folder; WhatsApp Business uses the same.
inline constexpr char kWhatsAppPreferencesFile[] =
    "apps/com.whatsapp/sp/com.whatsapp_preferences.xml";

// The text of the entry `<string name="…">` of the preferences' XML; empty when there is none.
std::string_view Preference(std::string_view xml, std::string_view name);

// The number that the app of `app_data_folder` was registered with, its country code first, as
// digits alone. Empty where the preferences are missing, no regular file, cannot be read, lack
// either part of it, or hold one that is not digits alone.
std::string OwnNumberIn(std::string_view app_data_folder);

}  // namespace quendal
