// The rows of the label database, as both converters to iOS write them.

#pragma once

#include <cstdint>
#include <string_view>

#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/LabelStoreSchema.h"

namespace quendal {

// A proxy's ZENTITYTYPE.
inline constexpr int kProxyOfChat = 1;

struct LabelColumns {
  int64_t key;
  std::string_view name;
  int64_t color_id;
  int64_t predefined_id;
  int64_t order;
};

inline void SetLabelColumns(Row& row, const LabelColumns& label) {
  constexpr int kLabelVersion = 2;
  constexpr int kLabelTypeCustom = 4;

  SetObjectColumns(row, kEntityLabel, label.key, kLabelVersion);
  row.Set("ZCOLORID", label.color_id);
  row.Set("ZISACTIVE", 1);
  row.Set("ZISIMMUTABLE", 0);
  row.Set("ZLABELID", label.key);
  row.Set("ZORDERINDEX", label.order);
  row.Set("ZPREDEFINEDID", label.predefined_id);
  row.Set("ZTYPE", kLabelTypeCustom);
  row.Set("ZNAME", label.name);
}

// The proxy for the chat session with the key `chat_key`.
inline void SetProxyColumns(Row& row, int64_t key, int64_t chat_key) {
  SetObjectColumns(row, kEntityLabelProxy, key);
  row.Set("ZENTITYTYPE", kProxyOfChat);
  row.Set("ZPROXYID", key);
  row.Set("ZDATE", 0.0);
  row.Set("ZENTITYKEY", ChatEntityKey(chat_key));
}

}  // namespace quendal
