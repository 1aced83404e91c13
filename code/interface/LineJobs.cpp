// RestoreLine and UpdateLineAttachmentJson.

#include <string>
#include <system_error>

#include "common/FileUtil.h"
#include "interface/JobFrame.h"
#include "line/jobs/LineAttachmentUpdater.h"
#include "line/jobs/LineController.h"
#include "line/jobs/LineIOS2IOSRecover.h"

namespace quendal {
namespace {

// Serves two exported LINE calls along different paths. RestoreLine gives RunLongJob the functions
// below, which log the record, name the folders written and read, create folders and pick a
// converter by type; the converters get plain paths and fill the record's result fields where they
// have a result. UpdateLineAttachmentJson bypasses that frame and goes through its own steps in a
// fixed order: place of the log, arguments, input files, Init, folder lock, Update.
WrittenFolders WritesInto(const QnRestoreParams& params) {
  return {params.out_folder, params.temp_folder};
}

// The source. The new phone's backup of ios-to-ios is written: its index leaves WAL mode.
ReadFolders ReadsFrom(const QnRestoreParams& params) { return {params.in_folder}; }

// Every job creates both first, so they are held from its start.
void CreateFolders(const QnRestoreParams& params) {
  // A record that lacks one of the three paths creates nothing, since CheckFolders is going to
  // refuse it anyway.
  if (AnyMissing(params.in_folder, params.out_folder, params.temp_folder)) return;
  std::error_code ignored;  // A folder that could not be created is missed below.
  Mkdir(params.out_folder, ignored);
  Mkdir(params.temp_folder, ignored);
}

// Tells an absent argument (kErrorArgument) from a path that is not on disk (kErrorNotFound).
// CreateFolders has tried to make the output and scratch folders by then, so the second code means
// a wrong source path or a folder that could not be created.
int CheckFolders(const QnRestoreParams& params) {
  if (AnyMissing(params.in_folder, params.out_folder, params.temp_folder)) {
    return Fail(kErrorArgument, "Arguments is empty, in_folder:{%s}, out_folder:{%s}",
                params.in_folder, params.out_folder);
  }
  if (AllExist(params.in_folder, params.out_folder, params.temp_folder)) return kOk;
  return Fail(kErrorNotFound, "File {%s},{%s},{%s} not exists!", params.in_folder,
              params.out_folder, params.temp_folder);
}

int Dispatch(QnRestoreParams& params, RestoreProgressManager& progress) {
  // Runs before the type is looked at, so even a type that does nothing fails on bad folders.
  RETURN_IF_ERROR(CheckFolders(params));
  switch (params.type) {
    case QN_IOS_TO_IOS:
      // The selection is handed on without input_data_len, so the text has to end with a NUL.
      if (params.input_data == nullptr) {
        return Fail(kErrorArgument, "Arguments is empty, input_data");
      }
      return RestoreIOS2IOSLine(params.in_folder, params.out_folder, params.temp_folder,
                                params.input_data, params.result_data, params.result_len);
    case QN_IOS_TO_ANDROID:
      return RestoreIos2AndroidLine(params.in_folder, params.out_folder, params.temp_folder,
                                    params.result_data, params.result_len, progress);
    case QN_ANDROID_TO_IOS:
      return RestoreAndroid2IosLine(params.in_folder, params.out_folder, params.temp_folder,
                                    params.result_data, params.result_len, progress);
    // Type 3, QN_ANDROID_TO_ANDROID, ends here for example: success with nothing converted.
    default:
      return kOk;
  }
}

void LogEntry(const char* name, const QnRestoreParams& params) {
  Log(kLogInfo, "Enter %s, type:{%d}, \nin_folder:{%s}, \nout_folder:{%s}, \ntemp_folder:{%s}\n",
      name, params.type, params.in_folder, params.out_folder, params.temp_folder);
}

// A bare file name lies in the current folder.
std::string FolderOf(const char* file) {
  const std::string folder = GetParentPath(file, '/');
  return folder.empty() ? "." : folder;
}

}  // namespace
}  // namespace quendal

using namespace quendal;

// __func__ is expanded here so that the log names the exported function. The functions in the
// braces are matched by position.
int RestoreLine(QnRestoreParams* params) {
  return RunLongJob(__func__, params, {LogEntry, WritesInto, ReadsFrom, Dispatch, CreateFolders});
}

int UpdateLineAttachmentJson(const char* input_json_path, const char* output_json_path,
                             const char* old_db_path, const char* new_db_path) {
  // The folders of the databases hold their journals, and the job only reads them.
  if (LogLiesIn({old_db_path, new_db_path})) return kErrorArgument;
  if (AnyMissing(input_json_path, output_json_path, old_db_path, new_db_path)) {
    return Fail(kErrorArgument,
                "Arguments is empty, input_json_path:{%s}, output_json_path:{%s}, "
                "old_db_path:{%s}, new_db_path:{%s}",
                input_json_path, output_json_path, old_db_path, new_db_path);
  }
  return CatchExceptions([&] {
    // The output path is left out of this test because the file need not exist yet.
    if (!AllExist(input_json_path, old_db_path, new_db_path)) {
      return Fail(kErrorNotFound,
                  "File path not exists!\ninput_json_path: [%s]\nold_db_path: [%s]\n"
                  "new_db_path: [%s]\n",
                  input_json_path, old_db_path, new_db_path);
    }
    LineAttachmentUpdater updater(input_json_path, output_json_path, old_db_path, new_db_path);
    RETURN_IF_ERROR(LogIfFailed(updater.Init(), "Line attachment updater init failed"));
    // Init has made the output's folder, and only Update writes into it.
    FolderLocks folders;
    // Taken after Init because a folder that does not exist cannot be locked. The text from
    // FolderOf lives only until this statement ends, so a WrittenFolders built from it must not be
    // kept in a variable. The lock object itself lives to the end of the lambda and so covers
    // Update.
    RETURN_IF_ERROR(folders.Take(WrittenFolders{FolderOf(output_json_path).c_str()}));
    LogAt(kLogInfo, "Start to update attachment json...");
    RETURN_IF_ERROR(LogIfFailed(updater.Update(), "Line attachment update failed"));
    LogAt(kLogInfo, "Update attachment json done!");
    return kOk;
  });
}
