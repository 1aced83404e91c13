// Where the log lies, so that no job writes its lines into a folder that it only reads.

#pragma once

#include <array>
#include <string>

namespace quendal {

// The folders that a job only reads, such as its source or the phone's own backup; NULL where
// there is none.
using ReadFolders = std::array<const char*, 2>;

// The folder of the log that InitRestoreData started; "" before.
void KeepLogFolder(std::string folder);

// Whether the log lies in a read folder (ReadFolderHolding). Each line that the job logged would
// land in what it only reads, so it returns 1303 without one, and the log file stays uncreated.
// Otherwise the job's first line creates it (AllowLogFile).
bool LogLiesIn(const ReadFolders& read);

}  // namespace quendal
