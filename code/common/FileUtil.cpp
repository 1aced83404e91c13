#include "common/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <span>
#include <utility>

#include "common/Log.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"

namespace quendal {
namespace {

namespace fs = std::filesystem;

// As many as Linux follows in one path.
constexpr int kMostLinksFollowed = 40;

// Jobs ask this once for each media file, and making an fs::path would cost more than the answer.
mode_t ModeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// Makes the disk hold all of a file, or the names in a folder, as they stand: past the system's
// cache, and past the drive's own where the platform can ask for that.
bool FlushToDisk(const std::string& path, std::error_code& error) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    error.assign(errno, std::generic_category());
    return false;
  }
  int code = -1;
#ifdef F_FULLFSYNC
  // fsync leaves the data in the drive's own cache there; some file systems refuse the full flush.
  code = fcntl(file, F_FULLFSYNC);
#endif
  if (code != 0) code = fsync(file);
  const int failure = code == 0 ? 0 : errno;
  close(file);
  // A file system that cannot flush a folder says EINVAL; it keeps its names some other way.
  if (failure == 0 || (failure == EINVAL && IsFolder(path))) return true;
  error.assign(failure, std::generic_category());
  return false;
}

// Makes room at `path` for a file of the job's own: removes a link or a file there. False, with
// `errno` set, for what cannot be removed and for anything else, a folder, a device or a pipe,
// which is no job's to remove.
bool ClearName(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
    errno = S_ISDIR(status.st_mode) ? EISDIR : EEXIST;
    return false;
  }
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

// Creates a file where nothing stands, a link included, and opens it for writing: -1, with `errno`
// set, otherwise.
int CreateNewFile(const std::string& path) {
  constexpr mode_t kMode = 0666;  // Less what the process's mask takes away.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kMode);
}

// A folder's path from the root, as "." or a relative name tells a user little.
std::string WholeName(const std::string& folder) {
  std::error_code unknown;
  const fs::path whole = fs::absolute(folder, unknown).lexically_normal();
  if (unknown) return folder;
  return whole.has_filename() ? whole : whole.parent_path();  // "a/b/" is "a/b".
}

// The whole of a regular file of at most `max_size` bytes, into `content`. Opening a device may do
// something, and opening a pipe would wait for a writer. The file is tested again once open, as
// something else may have taken its name meanwhile.
template <typename Content>
bool ReadRegularFile(const std::string& path, size_t max_size, Content& content) {
  content.clear();
  if (!S_ISREG(ModeOf(path))) return false;
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return false;
  struct stat status;
  bool whole = fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
               std::cmp_less_equal(status.st_size, max_size);
  // Room for a byte more than its size finds the end in one read, unless the file grew meanwhile. A
  // read may come back short before the end too (a large file, some file systems), so only a short
  // read that reaches the size, or one that finds nothing more, ends it.
  const auto expected = static_cast<size_t>(whole ? status.st_size : 0);
  size_t size = 0;
  if (whole) content.resize(expected + 1);
  while (whole) {
    const size_t wanted = content.size() - size;
    const ssize_t got = read(file, content.data() + size, wanted);
    if (got < 0) {
      whole = errno == EINTR;
      continue;
    }
    size += static_cast<size_t>(got);
    if (got == 0 || (static_cast<size_t>(got) < wanted && size >= expected)) break;
    if (size < content.size()) continue;
    whole = size <= max_size;
    if (whole) content.resize(content.size() + std::min(content.size(), max_size - size + 1));
  }
  close(file);
  content.resize(whole ? size : 0);
  return whole;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.ends_with('/')) folder.remove_suffix(1);
  if (name.starts_with('/')) name.remove_prefix(1);
  return Concat(folder, kPathSeparator, name);
}

std::string_view GetFileName(std::string_view path) { return path.substr(path.rfind('/') + 1); }

std::string GetParentPath(std::string_view path, char separator) {
  return StrUtil::Replace(fs::path(path).parent_path().native(), '/', separator);
}

bool StaysInsideFolder(std::string_view relative_path) {
  const bool climbs = relative_path == ".." || relative_path.starts_with("../") ||
                      relative_path.ends_with("/..") || Contains(relative_path, "/../");
  return !climbs && relative_path.find('\0') == std::string_view::npos;
}

bool CheckIsFileExist(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
bool CheckIsParentDirExist(const std::string& path) {
  return CheckIsFileExist(GetParentPath(path));
}
bool CheckIsFile(const std::string& path) { return !IsFolder(path); }
bool IsRegularFile(const std::string& path) { return S_ISREG(ModeOf(path)); }
bool IsFolder(const std::string& path) { return S_ISDIR(ModeOf(path)); }

bool HoldsData(std::string_view path) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  return !error && size > 0;
}

int RequireFile(const std::string& path) {
  if (IsRegularFile(path)) return kOk;
  Log(kLogError, "File(%s) not found.", path);
  return kErrorNotFound;
}

bool IsSameFile(const std::string& one, const std::string& other) {
  std::error_code missing;
  return fs::equivalent(one, other, missing);
}

std::string WhereWritten(const std::string& path) {
  std::error_code error;
  // weakly_canonical leaves a relative path relative where its first folder is not there yet.
  const fs::path absolute = fs::absolute(path, error);
  fs::path resolved = fs::weakly_canonical(absolute, error);
  if (error) return absolute.lexically_normal();
  // weakly_canonical leaves a link to what is not there yet as it stands, but a write follows it.
  for (int links = 0;
       links < kMostLinksFollowed && fs::is_symlink(fs::symlink_status(resolved, error)); ++links) {
    const fs::path target = fs::read_symlink(resolved, error);
    if (error) break;
    fs::path next = fs::weakly_canonical(resolved.parent_path() / target, error);
    if (error) break;
    resolved = std::move(next);
  }
  return resolved;
}

bool NamesOneFile(const std::string& one, const std::string& other) {
  return IsSameFile(one, other) || WhereWritten(one) == WhereWritten(other);
}

bool LiesWithin(const std::string& inner, const std::string& outer) {
  const auto whole = [](const std::string& path) {
    fs::path resolved = WhereWritten(path);
    return resolved.has_filename() ? resolved : resolved.parent_path();  // "a/b/" is "a/b".
  };
  const fs::path folder = whole(outer);
  for (fs::path at = whole(inner);; at = at.parent_path()) {
    // Another name of the same folder, such as one in other case, is seen by its identity.
    if (at == folder || IsSameFile(at, outer)) return true;
    if (!at.has_relative_path()) return false;
  }
}

std::string ReadFolderHolding(const std::string& written, const std::string& read) {
  // A job that reads a single file reads its folder too: its journals, and what lies beside it.
  const bool is_file = CheckIsFileExist(read) && !IsFolder(read);
  for (const std::string& folder :
       {is_file ? GetParentPath(read) : read, is_file ? GetParentPath(WhereWritten(read)) : read}) {
    const std::string read_folder = folder.empty() ? "." : folder;
    if (LiesWithin(written, read_folder)) return WholeName(read_folder);
  }
  return "";
}

int RefuseWritingInto(const std::string& written, const std::string& read) {
  const std::string read_folder = ReadFolderHolding(written, read);
  if (read_folder.empty()) return kOk;
  return Fail(kErrorArgument,
              "Folder {%s} lies in {%s}, which the job only reads: choose a folder outside it",
              written, read_folder);
}

std::fstream OpenFileUtf8(const std::string& path, std::ios_base::openmode mode) {
  return std::fstream(path, mode);
}

Bytes ReadBinaryDataFromFile(const std::string& path) {
  Bytes content;
  if (ReadRegularFile(path, std::numeric_limits<size_t>::max(), content)) return content;
  Log(kLogWarning, "Fail to open %s", path);
  return {};
}

bool ReadSmallFile(const std::string& path, size_t max_size, std::string& content) {
  return ReadRegularFile(path, max_size, content);
}

int CreateOwnFile(const std::string& path) {
  // A fresh output folder holds nothing by the name, so this is one call.
  const int file = CreateNewFile(path);
  if (file >= 0 || errno != EEXIST || !ClearName(path)) return file;
  return CreateNewFile(path);
}

bool WriteAll(int file, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = write(file, content.data(), content.size());
    if (written > 0) {
      content.remove_prefix(static_cast<size_t>(written));
    } else if (written == 0) {
      errno = EIO;  // A write that takes nothing says no more.
      return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

FileWrite WriteOwnFile(const std::string& path, std::string_view content) {
  const int file = CreateOwnFile(path);
  if (file < 0) return FileWrite::kNotCreated;
  const bool written = WriteAll(file, content);
  return close(file) == 0 && written ? FileWrite::kWhole : FileWrite::kNotWritten;
}

bool WriteWholeFile(const std::string& path, std::string_view content) {
  return WriteOwnFile(path, content) == FileWrite::kWhole;
}

bool WriteWholeFile(const std::string& path, ByteView content) {
  return WriteWholeFile(path, AsChars(content));
}

bool CopyWholeFile(const std::string& from, const std::string& to) {
  if (IsSameFile(from, to)) return true;
  // Neither a pipe nor a device is waited for.
  const int source = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (source < 0) return false;
  struct stat status {};
  if (fstat(source, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(source);
    errno = EINVAL;
    return false;
  }
  // Written block by block, so that a failure keeps its cause: a full disk is told as such.
  const int copy = CreateOwnFile(to);
  int cause = copy < 0 ? errno : 0;
  constexpr size_t kBlock = size_t{1} << 20;
  std::string block(copy >= 0 ? kBlock : 0, '\0');
  while (copy >= 0 && cause == 0) {
    const ssize_t got = read(source, block.data(), block.size());
    if (got == 0) break;
    if (got < 0 ? errno != EINTR : !WriteAll(copy, std::string_view(block.data(), got))) {
      cause = errno;
    }
  }
  close(source);
  if (copy >= 0 && close(copy) != 0 && cause == 0) cause = errno;
  if (copy >= 0 && cause != 0) unlink(to.c_str());
  errno = cause;
  return cause == 0;
}

bool Touch(const std::string& path) {
  const int file = CreateNewFile(path);
  return file >= 0 && close(file) == 0;
}

bool MakeOwnFolders(std::string_view within, std::string_view relative, std::error_code& error) {
  error.clear();
  std::string folder(within);
  if (!IsFolder(folder)) error = std::make_error_code(std::errc::not_a_directory);
  for (const fs::path& name : fs::path(relative)) {
    if (error) break;
    if (name.empty() || name == "." || name == "/") continue;
    folder = JoinPath(folder, name.native());
    if (!RemoveLink(folder)) {
      error.assign(errno, std::generic_category());
    } else if (!fs::create_directory(folder, error) && !error && !IsFolder(folder)) {
      error = std::make_error_code(std::errc::not_a_directory);
    }
  }
  return !error;
}

bool IsLink(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool RemoveLink(const std::string& path) {
  return !IsLink(path) || unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool Mkdir(const std::string& path) { return fs::create_directories(path); }
bool Mkdir(const std::string& path, std::error_code& error) {
  return fs::create_directories(path, error);
}

int Remove(const std::string& path) { return static_cast<int>(fs::remove_all(path)); }
int Remove(const std::string& path, std::error_code& error) {
  return IsFolder(path) ? static_cast<int>(fs::remove_all(path, error)) : fs::remove(path, error);
}

std::string UnfinishedPath(std::string_view path) { return Concat(path, ".partial"); }

bool FinishFile(const std::string& path, std::error_code& error,
                std::span<const std::string> marked) {
  const std::string unfinished = UnfinishedPath(path);
  const std::string parent = GetParentPath(path);
  const std::string folder = parent.empty() ? std::string(".") : parent;
  // What the name is to stand for reaches the disk first, and its folder entry with it; only then
  // may the name point at it, or a power cut could leave a half file under the finished name.
  for (const std::string& file : marked) {
    if (!FlushToDisk(file, error)) return false;
  }
  if (!FlushToDisk(unfinished, error) || !FlushToDisk(folder, error)) return false;
  if (std::rename(unfinished.c_str(), path.c_str()) != 0) {
    error.assign(errno, std::generic_category());
    return false;
  }
  // The file is whole by now, so a name that a power cut takes back leaves an unfinished file.
  std::error_code unsaved;
  if (!FlushToDisk(folder, unsaved)) {
    LogWarning("The name {%s} may not outlast a power cut: %s", path, unsaved.message());
  }
  return true;
}

}  // namespace quendal
