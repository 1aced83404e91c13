// A read-only file layer for a database whose "-wal" lies elsewhere, as in a backup that keeps each
// file under an id of its own. Used by SQLite3Wrapper::OpenSource.

#pragma once

namespace quendal {

// The URI parameter that names the log's path; percent-encoded like any URI parameter.
inline constexpr char kApartWalParameter[] = "apart_wal";

// The name of the layer, registered at the first call; safe from any thread. It lies on
// "unix-none", so a connection through it must read in exclusive locking mode, which keeps the
// log's index in memory instead of in "-shm". When SQLite opens "<database>-wal" it is handed the
// file that the parameter names, opened read-only. The layer deletes nothing, and a log cannot be
// written through it.
const char* ApartWalVfs();

}  // namespace quendal
