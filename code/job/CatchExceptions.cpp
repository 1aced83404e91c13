#include "job/CatchExceptions.h"

#include "common/Log.h"
#include "platform/QnLogSDK.h"

namespace quendal {

int FailWithException(const char* what) noexcept {
  LogEx(kLogTag, kLogError, "%s", what);
  return kErrorException;
}

}  // namespace quendal
