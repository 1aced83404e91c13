#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

  // A result is `databases`, the files that it lists, and the map, which marks it finished. A new
  // one is written beside the earlier one, which stays as it is until the new one is whole: each of
  // `databases` at its UnfinishedPath, the map last.
  //
  // StartResult makes room for it: it gives an earlier result that a killed run left aside its
  // names again, and clears what earlier runs left unfinished. 1303, with nothing changed, when a
  // folder stands at a name that the job writes; 1300 when what an earlier run left cannot be put
  // back or removed. `files`, the others that the job writes, are overwritten in their turn.
  [[nodiscard]] int StartResult(std::span<const std::string> databases,
                                std::span<const std::string> files = {}) const;

  // Writes the map from what `write` puts into the stream, and once `databases` are closed and all
  // of it has reached the file, gives each database that was written its name and the map its own,
  // last; one that was not written is no part of the result. Meanwhile the earlier result stands
  // aside under its names with ".earlier" appended, and it comes back when the new one cannot take
  // its place; the log then says which of the two holds. The code of `write` when that fails; 1317
  // when the map cannot be written, or the code of the database that cannot take its name. A
  // failure leaves no map of this run.
  [[nodiscard]] int FinishResult(const std::function<int(std::ostream&)>& write,
                                 std::span<const std::string> databases) const;

  LineData& data_;
  const RestoreProgressManager& progress_;
  bool inited_ = false;
  const std::string out_dir_;
  const std::string attachment_json_path_;

 private:
  int WriteUnfinishedMap(const std::function<int(std::ostream&)>& write) const;
  int NameResult(std::span<const std::string> databases, bool has_earlier) const;
  bool PutBackEarlier(std::span<const std::string> databases) const;
  std::vector<std::string> AsideNames(std::span<const std::string> databases) const;
  // Log what stands of the earlier result after a run that could not finish, and return `code`.
  int KeptEarlier(int code) const;
  int SetAsideEarlier(int code) const;
};

}  // namespace quendal
