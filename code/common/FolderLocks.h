// Exclusive advisory locks on the folders that a job writes into, so that no second job writes into
// them meanwhile, in this process or another.

#pragma once

#include <span>
#include <vector>

namespace quendal {

class FolderLocks {
 public:
  FolderLocks() = default;
  ~FolderLocks() { Release(); }

  FolderLocks(FolderLocks&& other) noexcept;
  FolderLocks& operator=(FolderLocks&& other) noexcept;

  // Locks each folder; a NULL one is passed over, and a folder named twice is locked once. A lock
  // is taken on the folder itself, so nothing is added to it. Returns 0, or 1303, logged, when
  // another job holds one of them; then none is held. A folder that cannot be opened, or whose file
  // system cannot lock, is passed over too: the job runs without the lock.
  [[nodiscard]] int Take(std::span<const char* const> folders);

  // Lets the folders go. Harmless when none is held.
  void Release();

 private:
  int TakeOne(const char* folder);
  bool Holds(int descriptor) const;

  std::vector<int> descriptors_;
};

}  // namespace quendal
