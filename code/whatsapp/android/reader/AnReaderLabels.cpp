// The labels of WhatsApp Business, and the chats that carry them.

#include "whatsapp/android/reader/WhatsappAnParserAlgorithm.h"

namespace quendal {

int WhatsappAnParserAlgorithm::GetBusinessLabelsInfo() {
  if (!model_.is_business_) return kOk;
  RETURN_IF_ERROR(LogIfFailed(_GetLabels(), "Get Labesl failed."));
  return model_.labels_.empty() ? kOk : _GetLabelsProxy();
}

int WhatsappAnParserAlgorithm::_GetLabels() {
  const auto read_label = [&](const ResultRow& row) {
    MiddleData::DataManager::LabelInfo& label = model_.labels_[row["_id"].Int()];
    label.name = row["label_name"].TextView();
    label.predefined_id = static_cast<int32_t>(row["predefined_id"].Int());
    label.color_id = static_cast<int32_t>(row["color_id"].Int());
    label.sort_id = static_cast<int32_t>(row["sort_id"].Int());
  };
  return source_.ForEachRow("SELECT _id, label_name, predefined_id, color_id, sort_id FROM labels",
                            read_label);
}

// The older link table counts whenever it holds a link.
int WhatsappAnParserAlgorithm::_GetLabelsProxy() {
  PreparedQuery older(source_, "SELECT label_id, jid FROM labeled_jids",
                      PreparedQuery::kOptionalColumns);
  RETURN_IF_ERROR(older.ForEachRow({}, [&](const ResultRow& row) {
    model_.chat_labels_[row["jid"].Text()].insert(row["label_id"].Int());
  }));
  if (!model_.chat_labels_.empty()) return kOk;

  PreparedQuery current(source_, "SELECT label_id, jid_row_id FROM labeled_jid",
                        PreparedQuery::kOptionalColumns);
  return current.ForEachRow({}, [&](const ResultRow& row) {
    const auto jid = jid_map_.find(row["jid_row_id"].Int());
    if (jid != jid_map_.end()) model_.chat_labels_[jid->second].insert(row["label_id"].Int());
  });
}

}  // namespace quendal
