/* Usage: quendal-c-host-test LIBRARY
 * Loads the library at run time, as a host does. Its log goes into the current folder. */

#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lib_quendal.h"

#define CHECK(condition) Check(condition, #condition)
#define LOAD(function, name) (*(void**)&(function) = Find(name))

static const char kLogFile[] = "TarnwickData.log";

static void* library;
static int reports;

static void Check(int holds, const char* what) {
  if (holds) return;
  fprintf(stderr, "Failed: %s\n", what);
  exit(EXIT_FAILURE);
}

static void* Find(const char* name) {
  void* symbol = dlsym(library, name);
  Check(symbol != NULL, name);
  return symbol;
}

/* Where `text` first stands in the log, or NULL. */
static const char* InLog(const char* text) {
  static char log[4096];
  FILE* file = fopen(kLogFile, "r");
  if (file == NULL) return NULL;
  const size_t length = fread(log, 1, sizeof log - 1, file);
  fclose(file);
  log[length] = '\0';
  return strstr(log, text);
}

static void OnProgress(int kind, const char* json, int len) {
  CHECK(kind == 1 && json[0] == '{' && json[len - 1] == '}');
  CHECK(*(int32_t*)Find("progress_control") == 3);
  ++reports;
}

static void OnRecords(iCloudParams* records, int count) { CHECK(records != NULL && count > 0); }

/* Hosts in other languages spell these offsets out. */
static void TestLayout(void) {
  const size_t slots[] = {offsetof(QnRestoreParams, type),
                          offsetof(QnRestoreParams, resource_folder),
                          offsetof(QnRestoreParams, backup_folder),
                          offsetof(QnRestoreParams, in_folder),
                          offsetof(QnRestoreParams, out_folder),
                          offsetof(QnRestoreParams, temp_folder),
                          offsetof(QnRestoreParams, adb_folder),
                          offsetof(QnRestoreParams, serial),
                          offsetof(QnRestoreParams, input_data),
                          offsetof(QnRestoreParams, result_data),
                          offsetof(QnRestoreParams, account),
                          offsetof(QnRestoreParams, progress_callback),
                          offsetof(QnRestoreParams, icloud_callback),
                          offsetof(QnRestoreParams, input_data_len)};
  for (size_t i = 0; i < sizeof slots / sizeof *slots; ++i) CHECK(slots[i] == i * sizeof(void*));
  CHECK(offsetof(QnRestoreParams, result_len) == offsetof(QnRestoreParams, input_data_len) + 4);
  CHECK(offsetof(iCloudParams, device_path) == 512 && offsetof(iCloudParams, domain) == 1024);
  CHECK(offsetof(iCloudParams, type) == 1536 && sizeof(iCloudParams) == 1540);
}

static void TestEveryFunctionIsExported(void) {
  const char* names[] = {"StopRestoreData",
                         "FreeRestoreData",
                         "RestoreWhatsAppBusiness",
                         "RestoreLine",
                         "MergeDatabase",
                         "MergeBusinessDatabase",
                         "UpdateLineAttachmentJson",
                         "MatchAccount",
                         "MatchBusinessAccount",
                         "RestoreSms"};
  for (size_t i = 0; i < sizeof names / sizeof *names; ++i) Find(names[i]);
}

static void TestTheLogStartsOnce(void) {
  void (*init)(const char*, const char*);
  LOAD(init, "InitRestoreData");
  remove(kLogFile);

  init(NULL, "config");
  init(".", NULL);
  init(".", "config");
  init("elsewhere", "other");
  /* The job's first line creates the file, once the job knows that it reads nothing there. */
  CHECK(InLog("") == NULL);
}

static void TestAJob(void) {
  int (*restore)(QnRestoreParams*);
  LOAD(restore, "RestoreWhatsApp");

  QnRestoreParams params = {0};
  params.type = QN_ICLOUD_TO_IOS;
  params.in_folder = "no such folder";
  params.progress_callback = OnProgress;
  params.icloud_callback = OnRecords;
  CHECK(restore(&params) == QN_ERROR_NOT_FOUND);
  CHECK(reports == 1);
  const char* started = InLog("tarnwick sdk: 4, 0, 503-b-4887bc4");
  CHECK(started != NULL && strchr(InLog(""), '\n') > started); /* on the first line */
  CHECK(InLog("already initlized!") > started);
  /* Once: the calls with NULL started nothing. */
  CHECK(strstr(InLog("already initlized!") + 1, "already initlized!") == NULL);
  CHECK(InLog("End RestoreWhatsApp, return 1308") > InLog("already initlized!"));
}

int main(int argc, char** argv) {
  CHECK(argc == 2);
  library = dlopen(argv[1], RTLD_NOW);
  Check(library != NULL, dlerror());

  TestLayout();
  TestEveryFunctionIsExported();
  TestTheLogStartsOnce();
  TestAJob();
  return EXIT_SUCCESS;
}
