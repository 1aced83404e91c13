// The labels of WhatsApp Business, and the chats that carry them.

#include <algorithm>
#include <set>
#include <unordered_set>

#include "whatsapp/merge/LabelColors.h"
#include "whatsapp/merge/Search.h"
#include "whatsapp/merge/android/MergeDataMangerToAndroid.h"
#include "whatsapp/merge/android/StepLog.h"

namespace quendal {
namespace {

using namespace WhatsappStandardAndroid;

constexpr char kTransferLabelQuery[] = "SELECT _id,label_name,predefined_id,color_id FROM labels";
constexpr char kBackupLabelQuery[] =
    "SELECT _id,label_name,predefined_id,color_id FROM labels WHERE type = 0 and hidden = 0";
constexpr char kLinkQuery[] = "SELECT label_id,jid_row_id FROM labeled_jid";

WABLables LabelOf(const ResultRow& row) {
  return {.id = row["_id"].Int(),
          .color_id = row["color_id"].Int(),
          .predefined_id = row["predefined_id"].Int(),
          .label_name = row["label_name"].Text()};
}

void FillLabel(const WABLables& label, Row& row) {
  row.Set("_id", label.id);
  row.Set("label_name", label.label_name);
  row.Set("predefined_id", label.predefined_id);
  row.Set("color_id", label.color_id);
  row.Set("sort_id", label.id);
}

// The transfer's labels, among which each of the backup's finds its place.
class LabelList {
 public:
  void AddOfTransfer(const WABLables& label) {
    ids_by_name_.try_emplace(label.label_name, label.id);
    transfer_colors_.insert(label.color_id);
    colors_in_use_.insert(label.color_id);
    transfer_predefined_ids_.insert(label.predefined_id);
    last_id_ = std::max(last_id_, label.id);
    last_predefined_id_ = std::max(last_predefined_id_, label.predefined_id);
  }

  // Returns the label's new id: that of the label of the same name, if there is one.
  int64_t AddOfBackup(WABLables label) {
    const auto [named, is_new] = ids_by_name_.try_emplace(label.label_name, last_id_ + 1);
    if (is_new) {
      label.id = ++last_id_;
      if (transfer_predefined_ids_.contains(label.predefined_id)) {
        label.predefined_id = ++last_predefined_id_;
      }
      if (transfer_colors_.contains(label.color_id)) {
        label.color_id = ReplacementColorId(colors_in_use_);
      }
      new_labels_.push_back(label);
    }
    colors_in_use_.insert(label.color_id);
    return named->second;
  }

  const std::vector<WABLables>& new_labels() const { return new_labels_; }

 private:
  StringMap<int64_t> ids_by_name_;
  ColorIds transfer_colors_;
  ColorIds colors_in_use_;
  std::unordered_set<int64_t> transfer_predefined_ids_;
  int64_t last_id_ = 0;
  int64_t last_predefined_id_ = 0;
  std::vector<WABLables> new_labels_;
};

}  // namespace

int MergeDataMangerToAndroid::MergeLabel() {
  return Logged([&] {
    RETURN_IF_ERROR(LogIfFailed(MergeLabels(), "Merge labels failed!!!"));
    RETURN_IF_ERROR(LogIfFailed(MergeLabeledJid(), "Merge labeled_jid failed!!!"));
    data_.label_ids_.clear();
    return AppendNewJids();
  });
}

int MergeDataMangerToAndroid::MergeLabels() {
  LabelList labels;
  RETURN_IF_ERROR(Search(transfer_, "labels", kTransferLabelQuery,
                         [&](const ResultRow& row) { labels.AddOfTransfer(LabelOf(row)); }));
  RETURN_IF_ERROR(Search(backup_, "labels", kBackupLabelQuery, [&](const ResultRow& row) {
    data_.InsertWABLabels(row["_id"].Int(), labels.AddOfBackup(LabelOf(row)));
  }));
  return transfer_.InsertAll("labels", labels.new_labels(), FillLabel);
}

int MergeDataMangerToAndroid::MergeLabeledJid() {
  std::set<std::pair<int64_t, int64_t>> present;
  RETURN_IF_ERROR(Search(transfer_, "labels", kLinkQuery, [&](const ResultRow& row) {
    present.emplace(row["label_id"].Int(), row["jid_row_id"].Int());
  }));

  TableWriter links(transfer_, "labeled_jid");
  return Search(backup_, "labels", kLinkQuery, [&](const ResultRow& source) {
    const int64_t label_id = data_.GetLabelIdFromOldId(source["label_id"].Int());
    if (label_id == kNoId) return kOk;
    const int64_t jid_row_id = data_.CarryJid(source["jid_row_id"].Int());
    if (jid_row_id == kNoId || !present.emplace(label_id, jid_row_id).second) return kOk;
    return links.Insert([&](Row& row) {
      row.Set("label_id", label_id);
      row.Set("jid_row_id", jid_row_id);
    });
  });
}

}  // namespace quendal
