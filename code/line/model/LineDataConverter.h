#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "job/StepRunner.h"
#include "line/model/LineData.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Writes the model as one platform's LINE databases, with a map of the files that the host must
// carry. The model outlives it, as does `progress`.
class LineDataConverter {
 public:
  LineDataConverter(LineData& data, const RestoreProgressManager& progress,
                    std::string_view out_dir);

  // Replaces what an earlier run left in the output folder with empty databases.
  [[nodiscard]] virtual int Init() = 0;

  // Fills them and writes the map. 1316 unless Init has succeeded.
  [[nodiscard]] virtual int Convert() = 0;

 protected:
  ~LineDataConverter() = default;

  // A step of Convert, with the log line for either outcome.
  template <class Writer>
  struct ConvertStep {
    int (Writer::*run)();
    const char* failure;
    const char* success;
    int percent = kNoReport;
  };

  // Runs steps up to the first that fails, with a stop test before each.
  template <class Writer>
  [[nodiscard]] int RunSteps(std::span<const ConvertStep<Writer>> steps,
                             SourceLocation where = SourceLocation::current()) {
    StepRunner runner(progress_, StepRunner::kWatchStopFlag, where);
    for (const ConvertStep<Writer>& step : steps) {
      const auto run = [&] {
        RETURN_IF_ERROR((static_cast<Writer*>(this)->*step.run)());
        LogAt(kLogInfo, {"%s", where}, step.success);
        return kOk;
      };
      RETURN_IF_ERROR(runner.Run(run, step.failure, step.percent));
    }
    return kOk;
  }

  // 1316, with a warning that names the writer's main database, unless Init has succeeded.
  [[nodiscard]] int CheckInited(const SQLite3Wrapper& msg_db,
                                SourceLocation where = SourceLocation::current()) const;

  // Makes room for a new result in the output folder. The map marks a finished one, so it goes
  // first, and then `databases` with their journals; `files`, the others that the job writes, are
  // overwritten in their turn. 1303, with nothing removed, when a folder stands at any of those
  // names or at the map's unfinished one; 1317 when the map stays.
  [[nodiscard]] int ReplaceEarlierResult(std::span<const std::string> databases,
                                         std::span<const std::string> files = {}) const;

  // Each removes a file, never a folder, and only warns when it cannot: creating the file anew then
  // decides. A database takes its journals with it, so that the new one never meets them.
  static void RemoveOldFile(const std::string& path);
  static void RemoveOldDatabase(const std::string& path);

  // Creates the map from what `write` puts into the stream, under another name until all of it has
  // reached the file, and the map and `databases`, which it marks as finished, the disk. The code
  // of `write` when that fails, else 1317 unless all of it reached the file; either leaves no map.
  [[nodiscard]] int WriteAttachmentMap(const std::function<int(std::ostream&)>& write,
                                       std::span<const std::string> databases) const;

  LineData& data_;
  const RestoreProgressManager& progress_;
  bool inited_ = false;
  const std::string out_dir_;
  const std::string attachment_json_path_;
};

}  // namespace quendal
