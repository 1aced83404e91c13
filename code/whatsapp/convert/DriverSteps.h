// What the drivers of the two directions do alike.

#pragma once

#include <functional>
#include <span>
#include <string>

#include "job/StepRunner.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

// Sets the number of messages to page over to what `count_sql` gives in the source.
[[nodiscard]] int _GetNeedDealMessageCount(MiddleData::DataManager& model, LocatedText count_sql);

// The names under which `steps` times the two halves of a page.
inline constexpr char kPageReading[] = "ParserProtected";
inline constexpr char kPageWriting[] = "ConvertProtected";

// Reads and writes page after page, until all messages are through.
[[nodiscard]] int ConvertPages(const MiddleData::DataManager& model, StepRunner& steps,
                               const std::function<int()>& read_page,
                               const std::function<int()>& write_page);

// Makes sure that the target's main file holds all of it, closes it and gives each of `stores`, all
// written at their UnfinishedPath and closed, its name in turn; only then leaves the model's result
// text for the host and reports 100. The last of `stores` is the one that marks a finished result.
[[nodiscard]] int FinishConversion(MiddleData::DataManager& model,
                                   std::span<const std::string> stores,
                                   const RestoreProgressManager& progress, char*& result,
                                   int& result_len);

}  // namespace quendal
