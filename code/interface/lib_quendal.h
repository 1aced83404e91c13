/* Quendal's C interface: everything a host application needs.
 *
 * Call InitRestoreData once. For each job, zero a QnRestoreParams, fill the fields that the job
 * reads, call its function, read the result and release it:
 *
 *   QnRestoreParams params = {.type = QN_ANDROID_TO_IOS};
 *   params.in_folder = "/phone";
 *   params.out_folder = "/converted";
 *   const int code = RestoreWhatsApp(&params);
 *   if (code == QN_OK) fwrite(params.result_data, 1, params.result_len, stdout);
 *   FreeRestoreData(&params);
 *
 * Threads. A job runs, and calls its callbacks, on the thread that called it; the library starts
 * none. Run one job at a time. Only StopRestoreData may be called from another thread meanwhile.
 *
 * Folders. A job never writes into a folder that it only reads: an `out_folder` or `temp_folder`
 * that is its source, or the phone's own backup or app data, or lies inside one by whatever name,
 * is refused with QN_ERROR_ARGUMENT before anything is written or created. While it runs, a job
 * holds an exclusive advisory lock (flock) on each folder that it writes into: `out_folder`,
 * `temp_folder` or both, or the folder of UpdateLineAttachmentJson's output. A job that finds one
 * of them held by another job, in this process or another, returns QN_ERROR_ARGUMENT at once, logs
 * which folder, and touches nothing, the stop flag included. A folder that does not exist yet when
 * the job starts, or whose file system cannot lock, is not held; RestoreLine creates its two first,
 * android-to-ios the `temp_folder` into which it copies a database named by itself, and RestoreSms
 * its `temp_folder`, so they are.
 *
 * Ownership. Texts are UTF-8 and end with a NUL unless a length goes with them. An empty text
 * where a job needs a folder, an account or a version is refused as NULL is. The record and its
 * texts belong to the host, and no pointer to them is kept after the call. The result text belongs
 * to the host from the job's return until FreeRestoreData.
 *
 * Failures. Every job returns a QnCode and writes the detail to the log; no exception leaves the
 * library. A job never changes its source. After any code but QN_OK, use nothing that it wrote.
 */

#ifndef QUENDAL_LIB_QUENDAL_H
#define QUENDAL_LIB_QUENDAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a job returns. */
enum QnCode {
  QN_OK = 0,                     /* Done, or there was nothing to do. */
  QN_ERROR_OPEN_DATABASE = 1300, /* A database could not be opened. */
  QN_ERROR_EXECUTE = 1301,       /* An SQL statement, a commit or a checkpoint failed. */
  QN_ERROR_PARSE_JSON = 1302,    /* A JSON text could not be parsed. */
  QN_ERROR_ARGUMENT = 1303,   /* The record, or something the job needs, is missing or invalid. */
  QN_ERROR_PREPARE = 1304,    /* A database is damaged, or lacks a table or column. */
  QN_ERROR_BIND = 1305,       /* A value could not be bound; also an empty LINE selection. */
  QN_ERROR_WRITE = 1306,      /* A row, a file or a batch of records could not be written. */
  QN_ERROR_QUERY = 1307,      /* A database could not be read. */
  QN_ERROR_NOT_FOUND = 1308,  /* A file or folder was not found. */
  QN_ERROR_UPDATE = 1309,     /* A row could not be updated. */
  QN_ERROR_CREATE_WAL = 1311, /* A database's "-wal" companion could not be created. */
  QN_ERROR_CREATE_FOLDER = 1312,   /* A folder could not be created. */
  QN_ERROR_SET_UP_TARGET = 1313,   /* The older converter could not set up its Android database. */
  QN_ERROR_EXCEPTION = 1314,       /* An exception, or a database could not be copied. */
  QN_ERROR_STOPPED = 1315,         /* The job stopped because of StopRestoreData. */
  QN_ERROR_NOT_INITIALIZED = 1316, /* A LINE database writer was used before it was set up. */
  QN_ERROR_WRITE_JSON = 1317,      /* The LINE attachment list could not be written. */
  QN_ERROR_JSON_KEY = 1318,        /* The LINE attachment list names no Android paths. */
  QN_ERROR_JSON_EMPTY = 1319,      /* The LINE attachment list is empty, or not a list. */
  QN_ERROR_ACCOUNT = 1320          /* The account is missing or does not match. */
};

/* Values of `type`. A function given a type that it does not know does nothing: QN_OK. */
enum QnJobType {
  QN_IOS_TO_IOS = 0,
  QN_IOS_TO_ANDROID = 1,
  QN_ANDROID_TO_IOS = 2,
  QN_ANDROID_TO_ANDROID = 3,
  QN_ICLOUD_TO_IOS = 4
};

/* Values of `type` for the merges. */
enum QnMergeType { QN_MERGE_INTO_ANDROID = 1, QN_MERGE_INTO_IOS = 2 };

/* Receives a progress report. `kind` is 1, except that some jobs mark their first report with 0 and
 * their last with 2. `json` holds `len` bytes and is valid during the call only:
 *
 *   {\n   "current" : 35.0,\n   "ratio" : 0.34999999999999998,\n   "total" : 100.0\n}
 *
 * "total" is 100 unless the job counts chats or messages; "ratio" is absent when "total" is 0. Some
 * jobs report once or twice for each message, so return quickly. */
typedef void (*QnProgressCallback)(int kind, const char* json, int len);

enum { QN_ICLOUD_TEXT_SIZE = 512, QN_ICLOUD_BATCH_SIZE = 10000 };
enum QnICloudType { QN_ICLOUD_FILE = 0, QN_ICLOUD_FOLDER = 1 };

/* A file or folder to place into an iOS backup: 1540 bytes, each text padded with NULs. */
typedef struct iCloudParams {
  char local_path[QN_ICLOUD_TEXT_SIZE];  /* Empty for a folder, and for a file not found. */
  char device_path[QN_ICLOUD_TEXT_SIZE]; /* Where it belongs, inside `domain`. */
  char domain[QN_ICLOUD_TEXT_SIZE];      /* The backup domain of WhatsApp's app group. */
  int32_t type;                          /* A QnICloudType. */
} iCloudParams;

/* Receives from 1 to QN_ICLOUD_BATCH_SIZE records, valid during the call only. Each folder comes
 * once, after the first file that lies in it. */
typedef void (*QnICloudCallback)(iCloudParams* records, int count);

/* A job's arguments and its result. Each function below names the fields that it needs; the others
 * may be NULL. */
typedef struct QnRestoreParams {
  int32_t type;                /* A QnJobType or QnMergeType. */
  const char* resource_folder; /* The templates that come with the library. */
  const char* backup_folder;   /* What the new phone already holds. */
  const char* in_folder;       /* The job's source. */
  const char* out_folder;      /* Where it writes, or the backup that the result is meant for. */
  const char* temp_folder;     /* For scratch files. Keep it until the result has been used. */
  const char* adb_folder;      /* Never read, but some jobs require it; "" will do. */
  const char* serial;          /* RestoreSms: the iOS version. Elsewhere it is only logged. */
  const char* input_data;      /* A JSON text: a selection of chats, or SMS conversations. */

  /* Set by the library: a JSON text of `result_len` bytes WITHOUT a closing NUL, or NULL. It lists
   * the files that the host must place on the phone or into its backup. A job overwrites the field
   * without releasing it, so call FreeRestoreData before using a record again. */
  char* result_data;

  const char* account;                  /* The WhatsApp account of the Android phone. */
  QnProgressCallback progress_callback; /* May always be NULL. */
  QnICloudCallback icloud_callback;     /* Receives the iCloud job's records. */
  int32_t input_data_len;               /* The bytes of `input_data`; never negative. */
  int32_t result_len;                   /* Set by the library. */
} QnRestoreParams;

/* The stop flag: 0 while idle, 3 while one of the five long jobs runs (RestoreWhatsApp,
 * RestoreWhatsAppBusiness, RestoreLine and the merges), 2 once it has been asked to stop. The
 * library accesses it atomically. Change it through StopRestoreData. */
extern int32_t progress_control;

/* Starts the log, "TarnwickData.log" in the existing `log_folder`. Jobs run without a log too.
 * The file is not created here but at the first line of the first job that finds `log_folder`
 * outside every folder that it reads; the lines logged before, the first 4 KiB of them, are held
 * until then and written first. A job whose log lies in a folder that it only reads returns
 * QN_ERROR_ARGUMENT and creates nothing. Nothing is read from `config_folder`, but once one that is
 * not empty has been given, later calls change nothing. Does nothing when either is NULL. */
void InitRestoreData(const char* log_folder, const char* config_folder);

/* Asks the running long job to stop, and waits until it has returned, with QN_ERROR_STOPPED unless
 * it was all but done. The merges, QN_ANDROID_TO_ANDROID and QN_ICLOUD_TO_IOS cannot be stopped:
 * they run to their end and return their own code. After about a minute the request lapses and the
 * job runs on. Returns at once when no long job runs, as during RestoreSms. Start no job before
 * this call has returned.
 *
 * Called on the job's own thread, from its progress callback, it cannot wait for the job: it asks
 * it to stop and returns at once. A job that can be stopped then returns QN_ERROR_STOPPED from its
 * next test of the flag. */
void StopRestoreData(void);

/* Releases the record's result text and clears `result_data` and `result_len`. Harmless on a record
 * without a result, and on NULL. */
void FreeRestoreData(QnRestoreParams* params);

/* Moves a WhatsApp history. By `type`:
 *
 * QN_ANDROID_TO_IOS      `in_folder` holds apps/com.whatsapp/db/msgstore.db; or, with a
 *                        `temp_folder`, it names that file itself. Writes the iOS databases, under
 *                        their backup file ids, and thumbnails into `out_folder`. The result lists
 *                        the media for the backup.
 * QN_IOS_TO_ANDROID      `in_folder` is an iOS backup. Needs `resource_folder` and `adb_folder`.
 *                        Writes msgstore.db into `out_folder`. The result lists the media under
 *                        "media_restore".
 * QN_IOS_TO_IOS          `in_folder` and `out_folder` are the two phones' backups; `input_data` and
 *                        `input_data_len` select the chats, and a length of 0 does nothing. Needs
 *                        `temp_folder`. The result lists the backup items under "update_item".
 * QN_ANDROID_TO_ANDROID  `in_folder` is an Android app-data folder. The result, also written to
 *                        an_update.json in `out_folder`, lists the databases and media to copy.
 * QN_ICLOUD_TO_IOS       `in_folder` is an iCloud download with its ChatStorage.sqlite. Hands the
 *                        media to `icloud_callback`. Writes nothing, leaves no result and cannot be
 *                        stopped. */
int RestoreWhatsApp(QnRestoreParams* params);

/* The same for WhatsApp Business, with its labels: QN_ANDROID_TO_IOS and QN_IOS_TO_ANDROID. */
int RestoreWhatsAppBusiness(QnRestoreParams* params);

/* Moves a LINE history. Needs `in_folder`, `out_folder` and `temp_folder`, and creates the last
 * two. By `type`:
 *
 * QN_ANDROID_TO_IOS,     Write the other platform's databases and a JSON list of the attachments
 * QN_IOS_TO_ANDROID      into `out_folder`. They leave no result.
 * QN_IOS_TO_IOS          `in_folder` and `out_folder` are the two phones' backups; `input_data`, up
 *                        to its NUL, selects the accounts and messages. The result lists the backup
 *                        items under "update_item". Reports no progress. */
int RestoreLine(QnRestoreParams* params);

/* Rewrites a LINE attachment list after the Android app has renumbered its messages: the paths in
 * `input_json_path` follow the ids of `old_db_path`, those in `output_json_path` will follow
 * `new_db_path`. Creates the output's folder, and refuses with QN_ERROR_ARGUMENT, before it makes
 * anything, an output that is one of the other three files or a journal of a database, there or
 * not, by any name. Reports no progress and cannot be stopped. */
int UpdateLineAttachmentJson(const char* input_json_path, const char* output_json_path,
                             const char* old_db_path, const char* new_db_path);

/* Merges the WhatsApp history that the new phone already holds, in `backup_folder`, into the
 * databases that a conversion wrote into `out_folder`. The result lists the media to add. By
 * `type`:
 *
 * QN_MERGE_INTO_IOS      `backup_folder` is an iOS backup.
 * QN_MERGE_INTO_ANDROID  `backup_folder` is an Android app-data folder. Needs `resource_folder`,
 *                        and `account` (QN_ERROR_ACCOUNT without one, or with one that is not
 *                        digits alone). */
int MergeDatabase(QnRestoreParams* params);

/* The same for WhatsApp Business, with its labels. */
int MergeBusinessDatabase(QnRestoreParams* params);

/* QN_OK when the WhatsApp account of the iOS backup in `backup_folder` is `android_account` (the
 * digits before the at sign of a contact id), QN_ERROR_ACCOUNT when it is another or there is none.
 * Leaves the result fields alone, reports no progress and cannot be stopped. */
int MatchAccount(QnRestoreParams* params, const char* android_account);

/* The same for WhatsApp Business. */
int MatchBusinessAccount(QnRestoreParams* params, const char* android_account);

/* Writes the SMS conversations of `input_data` and `input_data_len` into a copy, below
 * `temp_folder`, of the SMS database of the iOS backup in `out_folder`. `in_folder` is the backup
 * that holds their attachments, and `serial` the new phone's iOS version, such as "17.2". The
 * result lists the backup items under "update_item"; when either backup lacks an SMS database, the
 * code is QN_OK and there is no result. An earlier copy is never replaced. Cannot be stopped. */
int RestoreSms(QnRestoreParams* params);

#ifdef __cplusplus
}
#endif

#endif /* QUENDAL_LIB_QUENDAL_H */
