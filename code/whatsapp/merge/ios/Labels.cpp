// The labels of WhatsApp Business, the proxies that stand for labelled chats, and their links.

#include <algorithm>
#include <deque>

#include "common/Unicode.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/LabelRows.h"
#include "whatsapp/ios/LabelStoreSchema.h"
#include "whatsapp/merge/LabelColors.h"
#include "whatsapp/merge/Search.h"
#include "whatsapp/merge/ios/MergeDataManger.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;

// Types below 4 are the app's own lists.
constexpr char kLabels[] =
    "SELECT Z_PK, ZCOLORID, ZORDERINDEX, ZPREDEFINEDID, ZTYPE, ZNAME FROM ZWASMBLABEL "
    "WHERE ZISACTIVE = 1 AND ZTYPE >= 4";
constexpr char kTransferProxies[] =
    "SELECT Z_PK, ZENTITYKEY FROM ZWASMBLABELEDENTITYPROXY WHERE ZENTITYTYPE = 1";
constexpr char kBackupProxies[] =
    "SELECT Z_PK, ZDATE, ZCONTACTJID, ZENTITYKEY FROM ZWASMBLABELEDENTITYPROXY "
    "WHERE ZENTITYTYPE = 1";
constexpr char kLinks[] = "SELECT Z_1LABELS, Z_2PROXIES FROM Z_1PROXIES";

constexpr int kLabelVersion = 3;

WABLables LabelOf(const ResultRow& row) {
  return {.key = row["Z_PK"].Int(),
          .color_id = row["ZCOLORID"].Int(),
          .predefined_id = row["ZPREDEFINEDID"].Int(),
          .order_index = row["ZORDERINDEX"].Int(),
          .type = row["ZTYPE"].Int(),
          .name = ValidUtf8(row["ZNAME"].TextView())};  // As the transfer holds it, for Match.
}

void SetLabel(const WABLables& label, Row& row) {
  SetObjectColumns(row, kEntityLabel, label.key, kLabelVersion);
  row.Set("ZCOLORID", label.color_id);
  row.Set("ZISACTIVE", 1);
  row.Set("ZLABELID", label.key);
  row.Set("ZORDERINDEX", label.order_index);
  row.Set("ZPREDEFINEDID", label.predefined_id);
  row.Set("ZTYPE", label.type);
  row.Set("ZNAME", label.name);
  row.Set("ZISIMMUTABLE", 0);
}

// The values that the transfer's labels have in one column.
class TakenNumbers {
 public:
  void Add(int64_t number) {
    taken_.insert(number);
    largest_ = std::max(largest_, number);
  }

  int64_t KeepOrReplace(int64_t number) { return taken_.contains(number) ? ++largest_ : number; }

 private:
  std::unordered_set<int64_t> taken_;
  int64_t largest_ = 0;
};

// The labels that the transfer held before the merge.
class HeldLabels {
 public:
  void Add(const WABLables& label) {
    keys_by_name_[label.name].push_back(label.key);
    colors_.insert(label.color_id);
    predefined_ids_.Add(label.predefined_id);
    order_indexes_.Add(label.order_index);
  }

  // The label that one of the phone's becomes, or kNoKey. Namesakes pair off in order, so that a
  // second run finds each where the first put it.
  int64_t Match(const std::string& name) {
    const auto found = keys_by_name_.find(name);
    if (found == keys_by_name_.end()) return kNoKey;
    std::deque<int64_t>& keys = found->second;
    const int64_t key = keys.front();
    if (keys.size() > 1) keys.pop_front();
    return key;
  }

  void AvoidClashes(WABLables& label) {
    label.predefined_id = predefined_ids_.KeepOrReplace(label.predefined_id);
    if (colors_.contains(label.color_id)) label.color_id = ReplacementColorId(colors_);
    label.order_index = order_indexes_.KeepOrReplace(label.order_index);
  }

 private:
  StringMap<std::deque<int64_t>> keys_by_name_;
  ColorIds colors_;
  TakenNumbers predefined_ids_;
  TakenNumbers order_indexes_;
};

KeyMap ChatKeysOf(const IosData& data) {
  KeyMap keys;
  for (const auto& [jid, chat] : data.chats_) {
    for (const int64_t backup_key : chat.backup_keys) keys[backup_key] = chat.key;
  }
  return keys;
}

// The chat that a proxy of the backup stands for, or kNoKey. One that a conversion once put on the
// phone has no jid, only an entity key.
int64_t ChatOfProxy(const ResultRow& proxy, const IosData& data, const KeyMap& chat_keys) {
  const std::string_view jid = proxy["ZCONTACTJID"].TextView();
  if (!jid.empty()) return data.GetNewChatId(jid);
  return KeyIn(chat_keys, KeyInUri(proxy["ZENTITYKEY"].TextView()).value_or(kNoKey));
}

}  // namespace

int MergeDataManger::MergeSMBLabel() {
  StorePair& store = data_.label_store_;
  HeldLabels held;
  RETURN_IF_ERROR(Search(store.transfer, "labels", kLabels,
                         [&](const ResultRow& row) { held.Add(LabelOf(row)); }));

  std::vector<WABLables> added;
  RETURN_IF_ERROR(Search(store.backup, "labels", kLabels, [&](const ResultRow& row) {
    WABLables label = LabelOf(row);
    label.key = held.Match(label.name);
    if (label.key == kNoKey) {
      label.key = store.NextKey(kEntityLabel);
      held.AvoidClashes(label);
      added.push_back(label);
    }
    data_.InsertWABLables(row["Z_PK"].Int(), label.key);
  }));
  return store.Append(kEntityLabel, added, SetLabel);
}

int MergeDataManger::MergeSMBLabeledEntityProxy() {
  StorePair& store = data_.label_store_;
  StringMap<int64_t> proxies;  // By entity key.
  RETURN_IF_ERROR(Search(store.transfer, "labels", kTransferProxies, [&](const ResultRow& row) {
    proxies[row["ZENTITYKEY"].Text()] = row["Z_PK"].Int();
  }));

  const KeyMap chat_keys = ChatKeysOf(data_);
  TableWriter table(store.transfer, kEntityLabelProxy.table);
  return Search(store.backup, "labels", kBackupProxies, [&](const ResultRow& source) {
    const int64_t chat = ChatOfProxy(source, data_, chat_keys);
    if (chat == kNoKey) return kOk;
    const std::string entity_key = ChatEntityKey(chat);
    int64_t& key = proxies[entity_key];
    const bool is_new = key == kNoKey;
    if (is_new) key = store.NextKey(kEntityLabelProxy);
    data_.InsertWABLabelEntityProxy(source["Z_PK"].Int(), key);
    if (!is_new) return kOk;

    return table.Insert([&](Row& row) {
      row.SetAll(source);
      SetObjectColumns(row, kEntityLabelProxy, key);
      row.Set("ZENTITYTYPE", kProxyOfChat);
      row.Set("ZPROXYID", key);
      row.Set("ZENTITYKEY", entity_key);
    });
  });
}

int MergeDataManger::Merge1Labels() {
  StorePair& store = data_.label_store_;
  TableWriter links(store.transfer, "Z_1PROXIES", {.on_conflict = OnConflict::kIgnore});
  return Search(store.backup, "labels", kLinks, [&](const ResultRow& source) {
    const int64_t label = KeyIn(data_.label_keys_, source["Z_1LABELS"].Int());
    const int64_t proxy = KeyIn(data_.proxy_keys_, source["Z_2PROXIES"].Int());
    if (label == kNoKey || proxy == kNoKey) {
      data_.left_out_.Add("uses of a label");
      return kOk;
    }
    return links.Insert([&](Row& row) {
      row.Set("Z_1LABELS", label);
      row.Set("Z_2PROXIES", proxy);
    });
  });
}

}  // namespace quendal
