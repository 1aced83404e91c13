#pragma once

#include <optional>
#include <string>

#include "job/RestoreProgressManager.h"
#include "whatsapp/android/reader/WhatsappAnParserAlgorithm.h"
#include "whatsapp/android/writer/WhatsappAnConvertAlgorithm.h"
#include "whatsapp/convert/AnDatabaseManager.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

class WhatsappAnDbManager final : public AnDatabaseManager {
 public:
  // The manager is the reader with `parse_mode` and the writer without, and only the operations of
  // that role may be called. `an_media_path` is where the target device keeps the app's media.
  WhatsappAnDbManager(RestoreProgressManager& progress, MiddleData::DataManager* data_manager,
                      const std::string& an_media_path, bool parse_mode);

  [[nodiscard]] int Parser() override;
  [[nodiscard]] int ParserProtected() override;
  [[nodiscard]] int ConvertProtected() override;
  [[nodiscard]] int Convert() override;

  // Whether the source has the current layout. To be set before the first step.
  bool is_new_schema_ = true;

 private:
  RestoreProgressManager& progress_manager_;
  std::optional<WhatsappAnParserAlgorithm> parser_algorithm_;
  std::optional<WhatsappAnConvertAlgorithm> convert_algorithm_;
};

}  // namespace quendal
