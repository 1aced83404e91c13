#include "whatsapp/android/Preferences.h"

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "whatsapp/model/ContactId.h"

namespace quendal {
namespace {

// Far more than the preferences of any phone hold.
constexpr size_t kMostPreferencesBytes = size_t{16} << 20;

}  // namespace

std::string_view Preference(std::string_view xml, std::string_view name) {
  const size_t tag_end = xml.find('>', xml.find(Concat("<string name=\"", name, "\"")));
  if (tag_end == xml.npos || xml[tag_end - 1] == '/') return {};
  const std::string_view rest = xml.substr(tag_end + 1);
  return rest.substr(0, rest.find('<'));
}

std::string OwnNumberIn(std::string_view app_data_folder) {
  std::string xml;
  if (!ReadSmallFile(JoinPath(app_data_folder, kWhatsAppPreferencesFile), kMostPreferencesBytes,
                     xml)) {
    return {};
  }
  const std::string_view country_code = Preference(xml, "cc");
  const std::string_view number = Preference(xml, "ph");
  std::string own = Concat(country_code, number);
  if (country_code.empty() || number.empty() || !IsAccountNumber(own)) return {};
  return own;
}

}  // namespace quendal
