// The labels of WhatsApp Business, and the chats that carry them.

#include <set>

#include "whatsapp/android/writer/WhatsappAnConvertAlgorithm.h"

namespace quendal {
namespace {

using MiddleData::DataManager;

// A chat and the `_id` of a label that it carries.
using Link = std::pair<std::string_view, int64_t>;

// Android has one label of a name. Gives each later one, by its key, the key of the first.
std::map<int64_t, int64_t> RepeatedLabels(const DataManager& model) {
  std::map<std::string_view, int64_t> keys_by_name;
  std::map<int64_t, int64_t> repeated;
  for (const auto& [key, label] : model.labels_) {
    if (label.name.empty()) continue;
    const auto [first, is_new] = keys_by_name.try_emplace(label.name, key);
    if (!is_new) repeated[key] = first->second;
  }
  return repeated;
}

std::set<Link> Links(const DataManager& model, const std::map<int64_t, int64_t>& repeated) {
  std::set<Link> links;
  for (const auto& [jid, keys] : model.chat_labels_) {
    if (IsHiddenChat(model, jid)) continue;
    for (const int64_t key : keys) {
      links.emplace(jid, repeated.contains(key) ? repeated.at(key) : key);
    }
  }
  return links;
}

}  // namespace

int WhatsappAnConvertAlgorithm::ConvertLabels() {
  if (!model_.is_business_) return kOk;
  const std::map<int64_t, int64_t> repeated = RepeatedLabels(model_);
  const std::set<Link> links = Links(model_, repeated);

  return db_.InTransaction([&] {
    RETURN_IF_ERROR(db_.InsertAll("labels", model_.labels_, [&](const auto& entry, Row& row) {
      const auto& [key, label] = entry;
      if (repeated.contains(key)) return;
      row.Set("_id", key);
      row.Set("label_name", label.name);
      row.Set("predefined_id", label.predefined_id);
      row.Set("color_id", label.color_id);
      row.Set("sort_id", key);
    }));
    RETURN_IF_ERROR(db_.InsertAll("labeled_jids", links, [](const Link& link, Row& row) {
      row.Set("label_id", link.second);
      row.Set("jid", link.first);
    }));
    RETURN_IF_ERROR(db_.InsertAll("labeled_jid", links, [&](const Link& link, Row& row) {
      row.Set("label_id", link.second);
      row.Set("jid_row_id", jids_._GetJIdRowId(link.first));
    }));
    return jids_.WriteNewJids();  // A label can be on a contact without a chat.
  });
}

}  // namespace quendal
