// MatchAccount and MatchBusinessAccount.

#include "interface/JobFrame.h"
#include "whatsapp/account/AccountControl.h"

namespace quendal {
namespace {

int Match(AccountControl::Type type, const QnRestoreParams* params, const char* android_account) {
  if (params == nullptr || AnyMissing(params->backup_folder, android_account) ||
      LogLiesIn({params->backup_folder})) {
    return kErrorArgument;
  }
  return CatchExceptions([&] {
    AccountControl control{
        .type = type, .backup_dir = params->backup_folder, .android_account = android_account};
    return control.CheckAccount();
  });
}

}  // namespace
}  // namespace quendal

using namespace quendal;

int MatchAccount(QnRestoreParams* params, const char* android_account) {
  return Match(AccountControl::kPersonal, params, android_account);
}

int MatchBusinessAccount(QnRestoreParams* params, const char* android_account) {
  return Match(AccountControl::kBusiness, params, android_account);
}
