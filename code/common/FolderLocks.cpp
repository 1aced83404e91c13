#include "common/FolderLocks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/Log.h"

namespace quendal {
namespace {

bool IsSameFolder(int one, int other) {
  struct stat a {};
  struct stat b {};
  return fstat(one, &a) == 0 && fstat(other, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

FolderLocks::FolderLocks(FolderLocks&& other) noexcept
    : descriptors_(std::exchange(other.descriptors_, {})) {}

FolderLocks& FolderLocks::operator=(FolderLocks&& other) noexcept {
  if (this != &other) {
    Release();
    descriptors_ = std::exchange(other.descriptors_, {});
  }
  return *this;
}

int FolderLocks::Take(std::span<const char* const> folders) {
  for (const char* const folder : folders) {
    const int code = TakeOne(folder);
    if (code != kOk) {
      Release();
      return code;
    }
  }
  return kOk;
}

int FolderLocks::TakeOne(const char* folder) {
  if (folder == nullptr) return kOk;
  const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return kOk;  // The job tells better what is wrong with the folder.
  // A lock belongs to one opening of the folder, so the job's own second one would be refused.
  if (Holds(descriptor)) {
    close(descriptor);
    return kOk;
  }
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
    descriptors_.push_back(descriptor);
    return kOk;
  }
  const int error = errno;
  close(descriptor);
  if (error == EWOULDBLOCK) {
    return Fail(kErrorArgument, "Folder {%s} is in use by another job", folder);
  }
  LogWarning("Folder {%s} cannot be locked, so another job could write into it too: %s", folder,
             std::strerror(error));
  return kOk;
}

bool FolderLocks::Holds(int descriptor) const {
  return std::ranges::any_of(descriptors_,
                             [&](int held) { return IsSameFolder(held, descriptor); });
}

void FolderLocks::Release() {
  // Closing the folder releases its lock.
  for (const int descriptor : descriptors_) close(descriptor);
  descriptors_.clear();
}

}  // namespace quendal
