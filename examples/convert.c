#include <lib_quendal.h>
#include <stdio.h>

static void ShowProgress(int kind, const char* json, int len) {
  fprintf(stderr, "%d %.*s\n", kind, len, json);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("Usage: convert ANDROID_APP_DATA EMPTY_FOLDER\n", stderr);
    return 2;
  }
  /* The log goes into the current folder: the output folder may not exist. */
  InitRestoreData(/*log_folder=*/".", /*config_folder=*/".");

  QnRestoreParams params = {
      .type = QN_ANDROID_TO_IOS,
      .in_folder = argv[1],
      .out_folder = argv[2],
      .progress_callback = ShowProgress,
  };
  const int code = RestoreWhatsApp(&params);
  if (code == QN_OK) {
    /* The media files to place in the iOS backup: JSON, without a closing NUL. */
    fwrite(params.result_data, 1, params.result_len, stdout);
  } else {
    FILE* log = fopen("TarnwickData.log", "r");
    fprintf(stderr, "Error %d%s\n", code, log != NULL ? ": see TarnwickData.log" : "");
    if (log != NULL) fclose(log);
  }
  FreeRestoreData(&params);
  return code == QN_OK ? 0 : 1;
}
