#include "sqlite/DatabaseFile.h"

#include <cstdio>

#include "common/FileUtil.h"

namespace quendal {

bool RemoveFile(const std::string& path) {
  std::remove(path.c_str());
  return !CheckIsFileExist(path);
}

bool RemoveDatabase(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (!RemoveFile(path + suffix)) return false;
  }
  return true;
}

}  // namespace quendal
