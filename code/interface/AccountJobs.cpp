// MatchAccount and MatchBusinessAccount.

#include "interface/JobFrame.h"
// NOT BUILT: the include of the account check.

namespace quendal {
namespace {

int Match(bool is_personal, const QnRestoreParams* params, const char* android_account) {
  if (params == nullptr || AnyNull(params->backup_folder, android_account)) return kErrorArgument;
  return CatchExceptions([&] { return NotBuilt("account check", is_personal); });
}

}  // namespace
}  // namespace quendal

using namespace quendal;

int MatchAccount(QnRestoreParams* params, const char* android_account) {
  return Match(/*is_personal=*/true, params, android_account);
}

int MatchBusinessAccount(QnRestoreParams* params, const char* android_account) {
  return Match(/*is_personal=*/false, params, android_account);
}
