#include "whatsapp/convert/RestoreAn2iOSWhatsapp.h"

#include <span>
#include <vector>

#include "common/FileUtil.h"
#include "sqlite/DatabaseFile.h"
#include "whatsapp/android/AppDataFolder.h"
#include "whatsapp/convert/AndroidLayout.h"
#include "whatsapp/convert/ChatStoreCleanup.h"
#include "whatsapp/convert/DriverSteps.h"
#include "whatsapp/convert/ThumbnailExport.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/model/Edition.h"

namespace quendal {
namespace {

constexpr int kPercentPagesBegin = 35;
constexpr double kPercentPagesSpan = 30;

// The stores that the job may write, the chat store last: that is the one by which a host or a
// merge knows the result.
std::vector<std::string> StoresOf(const Edition& edition, const std::string& out_folder) {
  std::vector<std::string> stores = {JoinPath(out_folder, edition.call_history_db)};
  if (edition.is_business) stores.push_back(JoinPath(out_folder, ios_whatsapp_business_label_db));
  stores.push_back(JoinPath(out_folder, edition.chat_db));
  return stores;
}

}  // namespace

AndroidToIosDriver::AndroidToIosDriver(const Edition& edition, std::string in_folder,
                                       std::string out_folder, RestoreProgressManager& progress)
    : progress_manager_(progress),
      data_manager_(std::move(in_folder), std::move(out_folder), edition.is_business),
      an_db_manager_(progress, &data_manager_, /*an_media_path=*/"", /*parse_mode=*/true),
      ios_db_manager_(progress, &data_manager_, /*parse_mode=*/false) {
  if (edition.is_business) ios_db_manager_.UseOneTransactionPerPage();
}

int AndroidToIosDriver::_InitObjectResource() {
  static constexpr Step<AndroidToIosDriver> kSetUp[] = {
      {&AndroidToIosDriver::_InitSrcDatabase, "Initialize Src failed.", /*percent=*/1},
      {&AndroidToIosDriver::_InitDstDatabase, "Initialize Dst failed.", /*percent=*/2},
  };
  const LogScope scope;
  return StepRunner(progress_manager_).RunAll(*this, kSetUp);
}

int AndroidToIosDriver::RefuseEarlierResult(const Edition& edition, const std::string& out_folder) {
  // The thumbnails of the two editions bear the same names, so either one's result is refused.
  // The chat store takes its name last: a call or label store without it is what a run cut
  // between its renames left, and this run replaces it.
  const Edition& other = edition.is_business ? kWhatsApp : kWhatsAppBusiness;
  for (const std::string& store : StoresOf(edition, out_folder)) {
    RETURN_IF_ERROR(CheckJournals(store));
    RETURN_IF_ERROR(CheckJournals(UnfinishedPath(store)));
  }
  RETURN_IF_ERROR(CheckHoldsNoTable(JoinPath(out_folder, other.chat_db)));
  return CheckHoldsNoTable(JoinPath(out_folder, edition.chat_db));
}

int AndroidToIosDriver::_InitSrcDatabase() {
  const LogScope scope;
  const std::string path = JoinPath(JoinPath(data_manager_.in_folder_, kWhatsAppDatabaseFolder),
                                    android_whatsapp_filename);
  RETURN_IF_ERROR(RequireFile(path));
  RETURN_IF_ERROR(data_manager_.src_db_.OpenSource(path));

  bool& is_current = an_db_manager_.is_new_schema_;
  RETURN_IF_ERROR(DetectCurrentLayout(data_manager_, is_current));
  if (is_current) RETURN_IF_ERROR(_GetChatJid());
  // The chat store would clash only once the thumbnails had replaced the earlier result's own.
  RETURN_IF_ERROR(RefuseEarlierResult(data_manager_.edition(), data_manager_.out_folder_));
  const auto export_thumbnails = is_current ? _GetAnMsgThumb : _GetAnMsgThumbs;
  RETURN_IF_ERROR(
      LogIfFailed(export_thumbnails(data_manager_, progress_manager_), "Get Thumb File failed."));
  return _GetNeedDealMessageCount(
      data_manager_, is_current ? "SELECT count(*) FROM message" : "SELECT count(*) FROM messages");
}

int AndroidToIosDriver::_GetChatJid() {
  return data_manager_.src_db_.ForEachRow(
      "SELECT c._id, j.raw_string FROM chat c JOIN jid j ON c.jid_row_id = j._id",
      [&](const ResultRow& row) {
        data_manager_.an_jids_[row["_id"].Int()] = row["raw_string"].Text();
      });
}

int AndroidToIosDriver::_InitDstDatabase() {
  const LogScope scope;
  const std::vector<std::string> stores =
      StoresOf(data_manager_.edition(), data_manager_.out_folder_);
  for (const std::string& store : stores) RETURN_IF_ERROR(StartDatabase(store));
  // A side store under its own name is an earlier run's leftover (RefuseEarlierResult), which
  // would stand beside this run's chat store where this run writes none.
  for (const std::string& store : std::span(stores).first(stores.size() - 1)) {
    if (!RemoveDatabase(store)) {
      return Fail(kErrorOpenDatabase, "Dst Database {%s} cannot be created: {%s} cannot be removed",
                  store, store);
    }
  }
  const std::string& path = stores.back();
  RETURN_IF_ERROR(
      LogIfFailed(CreateStore(data_manager_.dst_db_, UnfinishedPath(path), ChatStoreSchema()),
                  "Failed Create Dst iOS Database"));
  _InitIOSDatabasePrimaryKey();
  return kOk;
}

void AndroidToIosDriver::_InitIOSDatabasePrimaryKey() {
  const LogScope scope;
  data_manager_.ios_primary_keys_ = InitialPrimaryKeys(kChatStoreEntities);
}

// Only WhatsApp Business logs where its time goes.
void AndroidToIosDriver::LogTimes(LocatedText format, const auto&... arguments) const {
  if (data_manager_.is_business_) LogAt(kLogInfo, format, arguments...);
}

int AndroidToIosDriver::_RunRestore(char*& result, int& result_len) {
  const LogScope scope;
  StepRunner steps(progress_manager_);
  RETURN_IF_ERROR(steps.Run([&] { return an_db_manager_.Parser(); }, "Parser failed.",
                            kPercentPagesBegin, "Parser"));
  LogTimes("Parser elapsed %.2f ms", steps.MillisecondsOf("Parser"));

  RETURN_IF_ERROR(ConvertMessages(steps));

  RETURN_IF_ERROR(steps.Run([&] { return ios_db_manager_.Convert(); }, "Convert failed.", kNoReport,
                            "Convert"));
  LogTimes("Convert elapsed %.2f ms", steps.MillisecondsOf("Convert"));

  const auto clean_up = [&] {
    return CleanUpChatStore(data_manager_.dst_db_, data_manager_.left_out_);
  };
  RETURN_IF_ERROR(steps.Run(clean_up, "Cleanup failed.", kNoReport, "Cleanup"));
  LogTimes("Cleanup elapsed %.2f ms", steps.MillisecondsOf("Cleanup"));

  RETURN_IF_ERROR(LogWhatIsLeftOut());
  // Set-up removed what earlier runs left, so each unfinished store is this run's.
  std::vector<std::string> written;
  for (std::string& store : StoresOf(data_manager_.edition(), data_manager_.out_folder_)) {
    if (IsRegularFile(UnfinishedPath(store))) written.push_back(std::move(store));
  }
  RETURN_IF_ERROR(FinishConversion(data_manager_, written, progress_manager_, result, result_len));
  if (data_manager_.is_business_) steps.LogTimeSummary();
  return kOk;
}

int AndroidToIosDriver::ConvertMessages(StepRunner& steps) {
  int pages = 0;
  const auto read_page = [&] { return an_db_manager_.ParserProtected(); };
  const auto write_page = [&] {
    RETURN_IF_ERROR(ios_db_manager_.ConvertProtected());
    ++pages;
    progress_manager_.ReportPercent(kPercentPagesBegin + kPercentPagesSpan *
                                                             data_manager_.converted_msg_count_ /
                                                             data_manager_.total_msg_count_);
    return kOk;
  };
  RETURN_IF_ERROR(ConvertPages(data_manager_, steps, read_page, write_page));

  const double reading = steps.MillisecondsOf(kPageReading);
  const double writing = steps.MillisecondsOf(kPageWriting);
  LogTimes("Protected phase chunk_count=%d, parser_total=%.2f ms, convert_total=%.2f ms", pages,
           reading, writing);
  return kOk;
}

int AndroidToIosDriver::LogWhatIsLeftOut() {
  PreparedQuery call_log(data_manager_.src_db_, "SELECT count(*) FROM call_log",
                         PreparedQuery::kOptional);
  int64_t calls = 0;
  RETURN_IF_ERROR(call_log.QueryInt({}, calls));
  data_manager_.left_out_.Add("calls without a call message",
                              calls - std::ssize(data_manager_.calls_));
  data_manager_.left_out_.LogSummary();
  return kOk;
}

}  // namespace quendal
