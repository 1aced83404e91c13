#include "interface/InertExports.h"

namespace {

constexpr int kErrorNotPulled = -2;

}  // namespace

int CloseRestoreDB(QnRestoreParams&) { return QN_OK; }

int AdbCommand(const std::string&, const std::string&, std::string&, bool) { return QN_OK; }

int PullAndroidWhatsappMedia(const char*, const char*, const char*) { return kErrorNotPulled; }
