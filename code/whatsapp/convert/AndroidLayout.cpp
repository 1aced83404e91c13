#include "whatsapp/convert/AndroidLayout.h"

#include "whatsapp/android/MessageTable.h"

namespace quendal {

int DetectCurrentLayout(MiddleData::DataManager& model, bool& is_current) {
  SQLite3Wrapper& source = model.src_db_;
  is_current = source.CheckTableExistFromDb("message");
  if (!is_current || (model.is_business_ && !source.CheckTableExistFromDb("messages"))) return kOk;
  return _CheckMessageTableHasValidRecords(source, is_current);
}

}  // namespace quendal
