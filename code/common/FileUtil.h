// Paths, files and folders. Paths are UTF-8 texts, and symbolic links are followed.

#pragma once

#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "common/Bytes.h"

namespace quendal {

// `name` below `folder`, with one "/" between them even if `name` begins with one. With an empty
// `folder`, just `name`.
std::string JoinPath(std::string_view folder, std::string_view name);

// What follows the last "/"; the whole of a path that has none.
std::string_view GetFileName(std::string_view path);

// The path without its last element, written with `separator` in place of "/".
std::string GetParentPath(std::string_view path, char separator = '/');

// Whether a path from a database or a JSON text, once joined to a folder by JoinPath, is sure to
// lie within that folder: it has no ".." element and no NUL.
bool StaysInsideFolder(std::string_view relative_path);

// Whether anything is there: a file, a folder or something else.
bool CheckIsFileExist(const std::string& path);
bool CheckIsParentDirExist(const std::string& path);

// True unless `path` is a folder, so also when nothing is there.
bool CheckIsFile(const std::string& path);

bool IsRegularFile(const std::string& path);
// Whether `path` is a file that holds at least one byte.
bool HoldsData(std::string_view path);
bool IsFolder(const std::string& path);

// 0 when `path` is a regular file; else 1308, logging "File(path) not found.".
[[nodiscard]] int RequireFile(const std::string& path);

// Whether both exist and are one file, by whatever names.
bool IsSameFile(const std::string& one, const std::string& other);
// The whole path of the file that a write by that name lands in, whether or not it is there yet:
// the current folder, "." and ".." and links are followed, and case is kept.
std::string WhereWritten(const std::string& path);
// Whether a file written by one name would be the file of the other, also when neither is there.
bool NamesOneFile(const std::string& one, const std::string& other);
// Whether what is written by the name `inner` lands in the folder `outer` or below it, by whatever
// names, also when neither is there yet.
bool LiesWithin(const std::string& inner, const std::string& outer);
// The folder of `read` that holds `written` by whatever name, "" where none does. Where `read` is a
// file, its folder is what a job reads, and so is the folder of the file that a link there leads
// to.
std::string ReadFolderHolding(const std::string& written, const std::string& read);
// Returns 0, or 1303, logged, when `written` is `read` or lies inside it (ReadFolderHolding): what
// a job only reads is never written.
[[nodiscard]] int RefuseWritingInto(const std::string& written, const std::string& read);

// The stream is not open when the file cannot be opened.
std::fstream OpenFileUtf8(const std::string& path, std::ios_base::openmode mode);

// The whole of a regular file. Empty, with a warning in the log, for anything else by that name (a
// folder, a device, a pipe), which it does not wait for, and for a file that cannot be read.
Bytes ReadBinaryDataFromFile(const std::string& path);

// The whole of a regular file of at most `max_size` bytes, into `content`. False for anything else
// by that name (a folder, a device, a pipe, a file larger than that), which it neither reads to its
// end nor waits for, and for a file that cannot be read.
[[nodiscard]] bool ReadSmallFile(const std::string& path, size_t max_size, std::string& content);

// Every file that a job writes is created by these, so that it is the job's own: what stands at
// `path` is removed when it is a symbolic link or a file, so that nothing is written through a
// link into what it points at, and the file is then created exclusively, without following a
// link. Anything else there, a folder, a device or a pipe, is left as it is, and the file is not
// created.

// The new file's descriptor, open for writing, or -1 with `errno` set.
// OwnFileStream (common/OwnFileStream.h) writes through it as a stream.
int CreateOwnFile(const std::string& path);

// Writes every byte of `content` into the open file. False, with `errno` set, when a write fails.
bool WriteAll(int file, std::string_view content);

enum class FileWrite { kWhole, kNotCreated, kNotWritten };
// Creates the file with `content`: kWhole only when every byte was written and the file closed
// cleanly.
FileWrite WriteOwnFile(const std::string& path, std::string_view content);

// Creates or replaces a file. False unless every byte was written and the file closed cleanly.
[[nodiscard]] bool WriteWholeFile(const std::string& path, std::string_view content);
[[nodiscard]] bool WriteWholeFile(const std::string& path, ByteView content);

// Replaces `to` with a copy of the file `from`, writable even if that is not. Copying a file onto
// itself succeeds and changes nothing. False, with `errno` set, when the copy fails.
[[nodiscard]] bool CopyWholeFile(const std::string& from, const std::string& to);

// Creates an empty file. False when something is there already, a link too, or it cannot be
// created.
bool Touch(const std::string& path);

// Creates `relative`, folder by folder, below `within`, a folder that the job writes in, for files
// of its own: a symbolic link at the name of each is removed first, so that nothing is written
// through it into where it leads. A folder there already is no error. False, with `error` set,
// when `within` is not a folder, a file stands at a name, or a folder cannot be created.
bool MakeOwnFolders(std::string_view within, std::string_view relative, std::error_code& error);

// Whether a symbolic link stands at `path`, whatever it points at.
bool IsLink(const std::string& path);
// Removes a symbolic link at `path`, and nothing else. False when one is still there.
bool RemoveLink(const std::string& path);

// Creates a folder and those above it. False when it is there already, which is no error. The form
// without an error code throws.
bool Mkdir(const std::string& path);
bool Mkdir(const std::string& path, std::error_code& error);

// Removes a file, or a folder with all it holds, and returns the number of entries removed. Nothing
// being there is no error. Test `error`: a failure gives 0 for a file but -1 for a folder. The form
// without an error code throws.
int Remove(const std::string& path);
int Remove(const std::string& path, std::error_code& error);

// Where a job writes a file that is to stand at `path` only once it is whole: beside it, under a
// name of its own. A job stopped, killed or failing midway then leaves nothing at `path` that could
// pass for its result.
std::string UnfinishedPath(std::string_view path);

// Gives the file at UnfinishedPath(path) the name `path` in one step, replacing the file there,
// once the file and its folder are on the disk, and `marked` too: the files in that folder that the
// file's name tells to be finished. Then flushes the folder again, so that the name outlasts a
// power cut too. False, with `error` set, when the file is not given its name.
bool FinishFile(const std::string& path, std::error_code& error,
                std::span<const std::string> marked = {});

}  // namespace quendal
