// The codes that every step and job returns. A step that fails logs the detail and returns its
// code; its callers pass the code up unchanged.

#pragma once

namespace quendal {

inline constexpr int kOk = 0;
inline constexpr int kErrorOpenDatabase = 1300;
inline constexpr int kErrorExecute = 1301;  // Also BEGIN, COMMIT and the final checkpoint.
inline constexpr int kErrorParseJson = 1302;
inline constexpr int kErrorArgument = 1303;
inline constexpr int kErrorPrepare = 1304;
inline constexpr int kErrorBind = 1305;
inline constexpr int kErrorWrite = 1306;
inline constexpr int kErrorQuery = 1307;
inline constexpr int kErrorNotFound = 1308;
inline constexpr int kErrorUpdate = 1309;
inline constexpr int kErrorCreateWal = 1311;
inline constexpr int kErrorCreateFolder = 1312;
inline constexpr int kErrorSetUpTarget = 1313;
inline constexpr int kErrorException = 1314;
inline constexpr int kErrorStopped = 1315;
inline constexpr int kErrorNotInitialized = 1316;
inline constexpr int kErrorWriteJson = 1317;
inline constexpr int kErrorJsonKey = 1318;
inline constexpr int kErrorJsonEmpty = 1319;
inline constexpr int kErrorAccount = 1320;

// The code of an optional step, as its caller should take it. The job goes on without what such a
// step could not read, but not after a failed write or a stop request.
[[nodiscard]] constexpr int Tolerate(int code) {
  const bool ends_job = code == kErrorExecute || code == kErrorWrite || code == kErrorUpdate ||
                        code == kErrorWriteJson || code == kErrorStopped;
  return ends_job ? code : kOk;
}

}  // namespace quendal

// Leaves the calling function with the code of a step that did not succeed.
#define RETURN_IF_ERROR(...)                                                \
  do {                                                                      \
    if (const int step_code = (__VA_ARGS__); step_code != ::quendal::kOk) { \
      return step_code;                                                     \
    }                                                                       \
  } while (false)
