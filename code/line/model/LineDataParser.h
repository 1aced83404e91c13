#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "job/StepRunner.h"
#include "line/model/LineData.h"
#include "sqlite/Value.h"

namespace quendal {

namespace line {

// The low 32 bits of an integer cell.
inline int32_t Int32(Value cell) { return static_cast<int32_t>(cell.Int()); }

}  // namespace line

// Reads one platform's LINE databases into the model, which outlives it, as does `progress`.
class LineDataParser {
 public:
  LineDataParser(LineData& data, const RestoreProgressManager& progress, std::string_view in_dir)
      : data_(data), progress_(progress), in_dir_(in_dir) {}

  // Finds and opens the source.
  [[nodiscard]] virtual int Init() = 0;

  // Fills the model. Call it only after Init has returned 0.
  [[nodiscard]] virtual int Parse() = 0;

 protected:
  ~LineDataParser() = default;

  // One table's worth of reading. `what` names its records in the log, `count` tells how many of
  // them the model holds.
  template <class Reader>
  struct ReadStep {
    int (Reader::*run)();
    const char* what;
    uint64_t (*count)(const LineData&);
    int percent = kNoReport;
  };
  static uint64_t Chats(const LineData& data) { return data.chats.size(); }
  static uint64_t Users(const LineData& data) { return data.users.size(); }
  static uint64_t Groups(const LineData& data) { return data.groups.size(); }
  static uint64_t Messages(const LineData& data) { return data.total_msgs; }

  // Stores a message, or counts it as left out.
  void AddToChat(LineData::Msg msg) {
    if (!data_.InsertMsgInfo(std::move(msg))) data_.omissions.Add(kMessagesOfNoChat);
  }
  static constexpr std::string_view kMessagesOfNoChat = "messages of no known chat";

  // Runs a step, logs its outcome and reports its percentage. The stop flag is the caller's affair.
  template <class Reader>
  [[nodiscard]] int Run(const ReadStep<Reader>& step,
                        SourceLocation where = SourceLocation::current()) {
    const int code = (static_cast<Reader*>(this)->*step.run)();
    RETURN_IF_ERROR(LogIfFailed(code, {"Get %s info failed.", where}, step.what));
    LogAt(kLogInfo, {"Get %s success, total count: {%d}", where}, step.what, step.count(data_));
    if (step.percent != kNoReport) progress_.ReportPercent(step.percent);
    return kOk;
  }

  LineData& data_;
  const RestoreProgressManager& progress_;
  const std::string in_dir_;
};

}  // namespace quendal
