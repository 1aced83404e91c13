#include "line/jobs/LineController.h"

#include "job/ProgressControl.h"
#include "line/android/reader/AndroidLineDataParser.h"
#include "line/android/writer/AndroidLineDataConverter.h"
#include "line/ios/reader/IosLineDataParser.h"
#include "line/ios/writer/IosLineDataConverter.h"

namespace quendal {
namespace {

// A stage of a job: its name in the log's banners, and the line for its failure.
struct Stage {
  const char* banner;
  const char* failure;
};

constexpr char kParseFailed[] = "Parser parse failed";
constexpr char kConvertFailed[] = "Converter convert failed";

constexpr Stage kInitParser = {"Init parser", "Parser init failed"};
constexpr Stage kInitConverter = {"Init converter", "Converter init failed"};
constexpr Stage kParseAndroid = {"Parser android line", kParseFailed};
constexpr Stage kConvertToIos = {"Convert line to iOS", kConvertFailed};

int RunStage(const Stage& stage, auto&& step, SourceLocation where = SourceLocation::current()) {
  LogAt(kLogInfo, {"--- %s begin ---", where}, stage.banner);
  RETURN_IF_ERROR(LogIfFailed(step(), {"%s", where}, stage.failure));
  LogAt(kLogInfo, {"--- %s success ---", where}, stage.banner);
  return kOk;
}

int CarryPages(const LineData& data, AndroidLineDataParser& reader, IosLineDataConverter& writer,
               const RestoreProgressManager& progress) {
  LogAt(kLogInfo, "--- Deal msg info begin ---");
  while (data.msg_offset < data.total_msgs) {
    RETURN_IF_ERROR(CheckStop());
    const uint64_t rows_before = data.msg_offset;
    RETURN_IF_ERROR(LogIfFailed(reader.ParseMsg(), "Parser msg failed"));
    if (data.msg_offset == rows_before) {
      LogWarning("Only %d of %d messages were found", data.msg_offset, data.total_msgs);
      break;
    }
    RETURN_IF_ERROR(LogIfFailed(writer.ConvertMsg(), "Converter msg failed"));
    progress.ReportPercent(reader.PagesPercent());
  }
  LogAt(kLogInfo, "--- Deal msg info end ---");
  return kOk;
}

}  // namespace

int RestoreAndroid2IosLine(const std::string& in, const std::string& out,
                           const std::string& /*temp*/, char*& /*result*/, int& /*result_len*/,
                           RestoreProgressManager& progress) {
  LineData data;
  AndroidLineDataParser reader(data, progress, in);
  IosLineDataConverter writer(data, out, progress);

  RETURN_IF_ERROR(CheckStop());
  progress.ReportPercent(0, kReportFirst);
  RETURN_IF_ERROR(RunStage(kInitParser, [&] { return reader.Init(); }));
  progress.ReportPercent(5);

  RETURN_IF_ERROR(CheckStop());
  RETURN_IF_ERROR(RunStage(kInitConverter, [&] { return writer.Init(); }));
  progress.ReportPercent(10);

  RETURN_IF_ERROR(CheckStop());
  RETURN_IF_ERROR(RunStage(kParseAndroid, [&] { return reader.Parse(); }));
  progress.ReportPercent(20);

  RETURN_IF_ERROR(CarryPages(data, reader, writer, progress));
  progress.ReportPercent(90);

  RETURN_IF_ERROR(CheckStop());
  RETURN_IF_ERROR(RunStage(kConvertToIos, [&] { return writer.Convert(); }));
  data.omissions.LogSummary();
  progress.ReportPercent(kPercentDone, kReportLast);
  return kOk;
}

int RestoreIos2AndroidLine(const std::string& in, const std::string& out,
                           const std::string& /*temp*/, char*& /*result*/, int& /*result_len*/,
                           RestoreProgressManager& progress) {
  LineData data;
  IosLineDataParser reader(data, progress, in);
  AndroidLineDaraConverter writer(data, in, out, progress);

  RETURN_IF_ERROR(CheckStop());
  progress.ReportPercent(0, kReportFirst);
  RETURN_IF_ERROR(RunStage(kInitParser, [&] { return reader.Init(); }));
  progress.ReportPercent(5);

  RETURN_IF_ERROR(CheckStop());
  RETURN_IF_ERROR(LogIfFailed(reader.Parse(), kParseFailed));
  progress.ReportPercent(35);

  RETURN_IF_ERROR(CheckStop());
  RETURN_IF_ERROR(RunStage(kInitConverter, [&] { return writer.Init(); }));
  progress.ReportPercent(40);

  RETURN_IF_ERROR(CheckStop());
  RETURN_IF_ERROR(LogIfFailed(writer.Convert(), kConvertFailed));
  data.omissions.LogSummary();
  progress.ReportPercent(kPercentDone, kReportLast);
  return kOk;
}

}  // namespace quendal
