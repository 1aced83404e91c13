#pragma once

#include <optional>

#include "job/RestoreProgressManager.h"
#include "whatsapp/convert/IosDatabaseManager.h"
#include "whatsapp/ios/reader/WhatsappIosParserAlgorithm.h"
#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

// Runs the steps of the iOS reader or writer in their order.
class WhatsappIosDbManager final : public IosDatabaseManager {
 public:
  // `parse_mode` chooses the reader's role. The first two arguments must outlive the manager.
  WhatsappIosDbManager(const RestoreProgressManager& progress,
                       MiddleData::DataManager* data_manager, bool parse_mode);

  // Makes ConvertProtected commit a page's messages, data items and media items together.
  void UseOneTransactionPerPage() { one_transaction_per_page_ = true; }

  int Parser() override;
  int ParserProtected() override;
  int ParserProtectedWithoutProgress() override;
  int ConvertProtected() override;
  int Convert() override;

 private:
  const RestoreProgressManager& progress_manager_;
  MiddleData::DataManager* data_manager_;
  std::optional<WhatsappIosParserAlgorithm> parser_algorithm_;
  std::optional<WhatsappIosConvertAlgorithm> convert_algorithm_;
  bool one_transaction_per_page_ = false;
};

}  // namespace quendal
