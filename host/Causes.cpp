/*
 * Turns the log of an ended run into one explanation of what happened and what to do. The public
 * Explain walks a table of causes in order and holds each row that fits the job and its code
 * against the log entries. Match cuts an entry into the parts that its pattern leaves open, and
 * Fill puts them into the sentences of the row. A row without a sentence hands its path to
 * FolderFault, which looks at the disk as it is at the time of the call, so the answer can change
 * once the folders do. Nothing is kept between calls, but the result points into the caller's log.
 */
#include "host/Causes.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/StringUtil.h"
#include "interface/lib_quendal.h"

namespace quendal::host {
namespace {

namespace fs = std::filesystem;

// Any code but 0.
constexpr int kAnyFailure = -1;

// `log` is a text of the library's log, in which "%s" stands for any part and "%p" for the path of
// something that the job could not create. `happened` and `to_do` take the parts for their "%s",
// in order. Without `happened`, the folder of that path tells what happened, if it can.
struct Cause {
  // A row with kAnyFailure is tried after each code but QN_OK; one with another value only after
  // exactly that code. So the rows with QN_OK speak after a success alone.
  int code;
  // Has to fit the entry from its first character to its last, so a text that may go on needs a
  // closing "%s", which also fits nothing at all. Match takes a '%' and the character after it for
  // a marker, so a pattern cannot hold a percent sign of its own.
  const char* log;
  // Parts are taken from the left, and those left over are dropped: a sentence can do without the
  // last parts but not without the first. A "%p" counts as a part like the others. Where this is
  // null, `log` must hold a "%p", since Explain reads the path without a check.
  const char* happened;
  // Filled from the first part again, not from where `happened` stopped. Null where the row gives
  // no advice of its own: FolderFault then brings both sentences.
  const char* to_do;
  std::string_view jobs = "";  // The start of the names of the jobs that it is told of.
};

// These endings serve several rows, whose parts differ, so they hold no "%s": Fill would put the
// first part of the entry there, whatever it is.
constexpr char kEmptyIt[] = "empty it or choose another folder, and run the job again";
constexpr char kOutside[] = "choose a folder outside it, and run the job again";
constexpr char kNewBackup[] = "make a new backup of the phone, and run the job again";
// FolderFault gives this one out as it stands, without Fill, so a marker in it would reach the
// reader.
constexpr char kMakeRoom[] = "make room on the disk, and run the job again";
constexpr char kGiveTemplates[] =
    "give the folder of templates that comes with Quendal, and run the job again";

// The first cause that the log of a run shows is the one told, so the more telling come first.
constexpr Cause kCauses[] = {
    {kAnyFailure, "Folder {%s} is in use by another job",
     "another job is writing into the folder %s, and this one changed nothing",
     "wait until that job has ended, or choose another folder"},

    {kAnyFailure, "Dst Database {%s} exists already and is not empty",
     "the output folder holds a finished result already, and nothing was changed", kEmptyIt},
    {kAnyFailure, "{%s} exists already",
     "the output folder holds a finished result already, and nothing was changed", kEmptyIt},
    {kAnyFailure, "Database {%s} exists already",
     "--temp holds the copy that an earlier run made, whether it finished or was cut short, and "
     "nothing was changed",
     "empty --temp or choose another folder, and run the job again"},

    {kAnyFailure, "Folder {%s} lies in {%s}, which the job only reads%s",
     "the folder %s lies in %s, which the job only reads, and nothing was changed", kOutside},
    {kAnyFailure, "Output json {%s} is the input file {%s}, which it would replace",
     "the output file %s is %s, which the job reads, and nothing was changed",
     "give --out a file of its own, and run the job again"},
    {kAnyFailure, "Dst Database {%s} cannot be created: something else is there",
     "something other than a file stands at %s, where the job writes a database",
     "move it away, and run the job again"},
    {kAnyFailure, "{%s}, where SQLite keeps the log of Database {%s}, is %s: %s",
     "%s, where SQLite keeps the log of the database %s, is %s, not a file of its own; the job "
     "opened nothing, and the folder is as it was",
     "move it away (through a link SQLite would write into the file that it names), and run the "
     "job again"},
    {kAnyFailure, "The resource folder {%s} lacks the template {%s}%s",
     "the folder %s given as --resources lacks the template %s, and nothing was changed",
     kGiveTemplates},
    {kAnyFailure, "The resource folder {%s} is no folder%s",
     "%s, given as --resources, is no folder: nothing is there, or a file; nothing was changed",
     kGiveTemplates},
    {kAnyFailure, "{%s} is a folder, where the job writes a file%s",
     "a folder stands at %s, where the job writes a file, and nothing was changed",
     "move that folder away, and run the job again"},
    {kAnyFailure, "{%s} bears no mark of a finished conversion%s",
     "%s is what a conversion left that did not finish, what an earlier version made or no "
     "conversion at all, which the merge cannot tell apart, and nothing was changed",
     "empty the folder, convert into it again, then merge"},
    {kAnyFailure, "%s: the conversion into that folder did not finish%s",
     "the conversion into --out did not finish, so there is nothing to merge into",
     "convert into that folder again, then merge"},
    {kAnyFailure, "Transfer DB {%s} is no finished conversion%s",
     "--out holds a conversion that an older version began and did not finish",
     "empty the folder, convert into it again, then merge"},

    // A conversion whose databases are whole but could not all take their names.
    {kAnyFailure, "The earlier result in {%s} is set aside under its names with \".earlier\" %s",
     "the earlier result in %s is set aside, its databases' names with .earlier appended, so --out "
     "holds no result",
     "see that the folder can be written and that no folder stands at a database's name, and run "
     "the job again: it first gives the earlier result its names back"},
    {kAnyFailure, "The earlier result's databases in {%s} are as they were: %s",
     "%s holds the earlier result's databases as they were, though its thumbnails may be this "
     "run's, and %s",
     "see that the folder can be written and that no folder stands at a database's name, and run "
     "the job again"},
    {kAnyFailure, "The earlier result in {%s} is as it was: %s",
     "%s holds the earlier result as it was: %s",
     "see that the folder can be written and that no folder stands at a file's name, and run the "
     "job again"},
    {kAnyFailure, "Dst Database {%s} cannot be moved to {%s}: %s",
     "the finished database %s could not take its name %s (%s), so --out holds no result",
     "see that the folder can be written and that nothing stands at that name, and run the job "
     "again: it replaces what this one left"},

    {kAnyFailure, "The backup lists the log {%s} as {%s} but does not hold it%s",
     "the backup lacks the log %s that it lists, where the phone's newest messages may lie",
     kNewBackup},
    {kAnyFailure, "The backup's {%s} is empty or damaged and lists no file%s",
     "the backup's list of files %s is empty or damaged, so the logs that may hold the phone's "
     "newest messages cannot be found, and nothing was changed",
     kNewBackup},
    {kAnyFailure, "The backup's copy of the log {%s} as {%s} is damaged (%s)%s",
     "the backup's copy of the log %s (%s) is cut short or not the one it recorded (%s), where the "
     "phone's newest messages may lie, and nothing was changed",
     kNewBackup},
    {kAnyFailure, "Database {%s} is no regular file%s",
     "something other than a file (a folder, a pipe or a device) stands at %s, where the job reads "
     "a database, and it was not opened",
     "put the database there (of a phone, make a new backup), and run the job again"},
    {kAnyFailure, "The phone's SMS database {%s} in the backup is damaged%s",
     "the phone's SMS database %s in the backup is damaged", kNewBackup},
    {kAnyFailure, "The backup's SMS database {%s} and its log {%s} do not agree",
     "the backup was made while the phone was writing its SMS database", kNewBackup},
    {kAnyFailure,
     "{%s} lacks columns that the job reads, as a store of an older version of the "
     "app does: {%s}",
     "the database %s lacks columns that the job reads, as one of an older version of the app "
     "does (%s), and nothing was changed",
     "update the app on that phone and open it once, make a new backup or copy of its data, and "
     "run the job again"},
    {kAnyFailure, "%s{database disk image is malformed}%s",
     "a database that the job reads is damaged",
     "make a new copy of it (of a phone, a new backup), and run the job again"},
    {kAnyFailure, "%s{file is not a database}%s",
     "a file that the job reads as a database is damaged, encrypted or of another kind",
     "make a new copy of it (of an iPhone, an unencrypted backup), and run the job again"},

    // A source of another kind than the job reads.
    {kAnyFailure, "The backup {%s} holds the chats of %s, not of %s: %s",
     "the backup %s holds the chats of %s, not of %s, and nothing was changed",
     "give --business for WhatsApp Business and leave it out for WhatsApp, as the phone has it, "
     "and run the job again"},
    {kAnyFailure, "The backup {%s} is in the flat layout%s",
     "the backup %s is in the flat layout, all its files in one folder, and nothing was changed",
     "give the backup as the phone's backup writes it, each file in the folder named by the "
     "first two characters of its name, and run the job again"},
    {kAnyFailure, "The folder {%s} holds an Android phone's app data, not the backup of an iPhone",
     "%s holds an Android phone's app data, where the merge into iOS reads an iPhone's backup, "
     "and nothing was changed",
     "give the iPhone's backup as --backup, or merge into Android with merge-into-android"},
    {kAnyFailure, "The folder {%s} holds a conversion of %s, not of %s: %s",
     "the folder %s holds a conversion of %s, not of %s, and nothing was changed",
     "convert the history of the phone's own app into an empty folder, then merge into it"},
    {kAnyFailure, "{%s} has no table \"message\": it is in the older layout%s",
     "%s is in the older layout that an older converter writes, which the merge cannot extend, "
     "and nothing was changed",
     "convert with ios-to-android into an empty folder, then merge into it"},
    {kAnyFailure, "{%s} has no table \"message\": it holds no conversion%s",
     "%s holds no conversion, in neither layout, which the merge could extend, and nothing was "
     "changed",
     "convert with ios-to-android into an empty folder, then merge into it"},
    {kAnyFailure,
     "{%s} has no column ZCONTACTJID in ZWASMBLABELEDENTITYPROXY: it is in the older layout%s",
     "the label store %s is in the older layout that an older converter writes, which the merge "
     "cannot extend, and nothing was changed",
     "convert with android-to-ios --business into an empty folder, then merge into it"},
    {kAnyFailure, "{%s} has no table \"labeled_jid\": it is a conversion of WhatsApp, not %s",
     "%s is a conversion of WhatsApp, where --business merges WhatsApp Business, and nothing was "
     "changed",
     "merge without --business, or convert the Business history with --business into an empty "
     "folder, then merge into it"},
    {kAnyFailure, "The backup {%s} holds no LINE%s",
     "the backup %s holds no LINE, and nothing was "
     "changed",
     "choose the backup of a phone that has LINE, and run the job again"},
    {kAnyFailure, "LINE's preferences {%s} are missing, no regular file, or name no account%s",
     "LINE's preferences %s in the backup are missing, no regular file, or name no account, so "
     "its chats cannot be found, and nothing was changed",
     "make a new backup of the phone with LINE signed in, and run the job again"},
    {QN_ERROR_NOT_FOUND, "File {%s/naver_line} not exist.",
     "the folder %s holds no naver_line, LINE's database, and nothing was changed",
     "name the folder that holds it, and run the job again"},

    // A merge writes in one transaction a store, and checkpoints them last.
    {kAnyFailure, "Sqlite error message:{database or disk is full} !!! Checkpoint of {%s} failed",
     "the disk is full: the merge is written, but partly still in %s-wal",
     "keep the files in --out as they are, make room on the disk, and run the merge again",
     "merge-into-"},
    {kAnyFailure, "Sqlite error message:{database or disk is full} !!! Commit %s",
     "the disk is full, and --out may hold the merge in part",
     "keep the files in --out as they are, make room on the disk, and run the merge again: it "
     "adds only what is missing",
     "merge-into-ios"},
    {kAnyFailure, "%s{database or disk is full}%s", "the disk is full, and --out is as it was",
     "make room on the disk, and run the merge again", "merge-into-"},
    {kAnyFailure, "%s{database or disk is full}%s", "the disk is full", kMakeRoom},
    {kAnyFailure, "Copy {%s} to {%s} failed: No space left on device",
     "the disk that holds --temp is full, so the copy of %s could not be made there, and nothing "
     "was written into --out",
     "make room on that disk or choose a --temp on another one, and run the job again"},
    {kAnyFailure, "Copy {%s} to {%s} failed: %s",
     "the database %s could not be copied to %s (%s), and nothing was written into --out",
     "see that --temp can be written, and run the job again"},
    {kAnyFailure, "%sNo space left on device%s", "the disk is full", kMakeRoom},
    {kAnyFailure, "write file failed: %p"},

    // What a job passed over, and why.
    {QN_OK, "No Manifest.db in {%s}: no media file can be found",
     "The backup %s has no Manifest.db, which tells where each of its files lies, so no media "
     "file was found",
     "copy the backup whole, with its Manifest.db, and convert it again into an empty folder"},
    {QN_OK, "Not carried over: %smessages of chats without a sort time: %s",
     "The source lists chats without a sort time, which the conversion passes over with their "
     "messages",
     "keep the old phone's data, which still holds them"},

    {kAnyFailure, "output_folder %p not exists"},
    {kAnyFailure, "output_folder %s not exists", "the output folder %s does not exist",
     "create it, or choose one that does"},
    {kAnyFailure,
     "Sqlite error message:{unable to open database file} !!! %sDatabase {%p} open failed"},
    // The LINE jobs create both folders first, and tell only that one is not there.
    {kAnyFailure, "File {%s},{%p},{%s} not exists!"},
    {kAnyFailure, "File {%s},{%s},{%p} not exists!"},
    {kAnyFailure, "Cannot create {%p}: %s"},
    {kAnyFailure, "Cannot create {%p}"},
    {kAnyFailure, "File {%p} write failed!"},
    {kAnyFailure, "Sqlite error message:{attempt to write a readonly database}%s",
     "a database that the job changes cannot be written: permission denied",
     "give yourself permission to write the folder and the files in it, and run the job again"},
    {kAnyFailure, "%sPermission denied%s", "permission was denied",
     "give yourself permission to what the line below names, or choose another folder"},

    // A job looks for its source before it writes anything.
    {QN_ERROR_NOT_FOUND, "File(%s) not found.", "the file %s is missing, and nothing was changed",
     "name the folder that holds it, and run the job again"},
    {QN_ERROR_NOT_FOUND, "Chat database {%s} not found in {%s}",
     "no chat database of the app (%s) is in the backup %s, and nothing was changed",
     "choose the backup of a phone that has the app (for WhatsApp Business, with --business), and "
     "run the job again"},

    {QN_ERROR_ACCOUNT, "The account {%s} is not a number alone%s",
     "the account %s is not a number alone, and nothing was changed",
     "give the digits of the owner's number, without a plus, spaces or a server part, and run "
     "the job again"},
    {QN_ERROR_ACCOUNT, "The phone's app data {%s} holds the account %s, not %s: %s",
     "the phone's app data %s holds the account %s, not %s, and nothing was changed",
     "give the phone's own number as --account, or the app data of the phone with the number "
     "given as --backup, and run the job again"},
    {QN_ERROR_ARGUMENT, "The iOS version {%s} does not begin with a number%s",
     "the iOS version %s does not begin with a number, and nothing was changed",
     "give the new phone's iOS version, as 17.2, and run the job again"},

    {QN_OK, "[ios:%s][android:%s]", "The backup holds the same account, %s"},
    {QN_ERROR_ACCOUNT, "[ios:%s][android:%s]", "the backup holds the account %s, not %s",
     "choose the backup of the phone that has the account given, or give that phone's account"},
    {QN_ERROR_ACCOUNT, "[ios account is empty](%s)",
     "the backup names no account: the app's preferences are missing from it or hold none",
     "give --business for WhatsApp Business and leave it out for WhatsApp, as the phone has it, or "
     "make a new backup of the phone with the app signed in"},
};

// What an entry holds in place of the markers of a pattern, from left to right. The texts are
// copies, so they do not depend on the entry.
struct Parts {
  std::vector<std::string> texts;
  // Empty for a pattern without "%p". With several, the last would count, so a pattern has one at
  // most.
  std::optional<size_t> path;  // The index of the text that "%p" stands for.
};

// The parts of `text`, when it is of the form of `pattern`. Each part is as short as the rest
// allows, and a last one takes the rest.
std::optional<Parts> Match(std::string_view pattern, std::string_view text) {
  // Most lines of a long log differ from the start: they cost no more than that.
  if (!text.starts_with(pattern.substr(0, pattern.find('%')))) return std::nullopt;
  // The fixed texts around the markers, one more than there are markers, and some may be empty:
  // "Cannot create {%p}: %s" gives "Cannot create {", "}: " and "".
  std::vector<std::string_view> literals;
  Parts parts;
  for (size_t marker = pattern.find('%'); marker != pattern.npos; marker = pattern.find('%')) {
    // The literal before this marker is not stored yet, so the number stored so far is the index
    // that the marker's part will get. In "File {%s},{%p},{%s} not exists!" one literal is stored
    // when "%p" comes up, and its part is texts[1].
    if (pattern.substr(marker, 2) == "%p") parts.path = literals.size();
    literals.push_back(pattern.substr(0, marker));
    // Drops the literal and the two characters of the marker, so that the next search begins
    // behind them.
    pattern.remove_prefix(marker + 2);
  }
  // What follows the last marker, or the whole pattern if it has none. It is stored even when
  // empty: the loop below takes the last literal for the end of the text.
  literals.push_back(pattern);

  if (!text.starts_with(literals.front())) return std::nullopt;
  text.remove_prefix(literals.front().size());
  // Each round finds the literal behind a part, and the part is what lies before it. The first
  // place found for a middle literal leaves the most text for those after it, so no other split
  // has to be tried.
  for (size_t next = 1; next < literals.size(); ++next) {
    const std::string_view literal = literals[next];
    const bool last = next + 1 == literals.size();
    // The last literal has to stand at the very end, so its place is counted from there. If it is
    // empty, as in "Copy {%s} to {%s} failed: %s", this is the size of the text and the part takes
    // all that is left. The minimum keeps the subtraction from wrapping where the text is shorter
    // than the literal; the comparison below then fails.
    const size_t at =
        last ? text.size() - std::min(literal.size(), text.size()) : text.find(literal);
    // The test for npos comes first, because substr throws for a position past the end. The
    // comparison decides for the last literal, whose place was computed and not found.
    if (at == text.npos || text.substr(at, literal.size()) != literal) return std::nullopt;
    // May be empty, for instance when two literals meet in the text with nothing between them.
    parts.texts.emplace_back(text.substr(0, at));
    text.remove_prefix(at + literal.size());
  }
  // With a marker, the loop has used up the text to its end. Without one it never ran, and only
  // this line sees that the text goes on after the pattern.
  if (literals.size() == 1 && !text.empty()) return std::nullopt;
  return parts;
}

// `words` with each "%s" replaced by the next of `parts`.
std::string Fill(std::string_view words, const std::vector<std::string>& parts) {
  // Built up from left to right, and a part once appended is not searched again: a path that
  // itself holds "%s" comes out unchanged.
  std::string filled;
  for (const std::string& part : parts) {
    const size_t marker = words.find("%s");
    // More parts than markers: the rest are dropped. The entry "Folder {/a/out} lies in {/a},
    // which the job only reads" gives the parts "/a/out", "/a" and "", and the sentence has places
    // for the first two.
    if (marker == words.npos) break;
    filled.append(words.substr(0, marker)).append(part);
    words.remove_prefix(marker + 2);
  }
  // The words after the last marker used. If there were fewer parts than markers, the markers left
  // over stay in the text.
  return filled.append(words);
}

// Whether `path` lies below `folder`.
bool IsWithin(const fs::path& path, const fs::path& folder) {
  // Works on the names alone: the disk is not asked, and links are not followed. Both sides are
  // normalized first, so that "/a/./b" and "/a/b" count as the same.
  const fs::path normal = folder.lexically_normal();
  const fs::path relative = path.lexically_normal().lexically_relative(normal);
  // Empty means that no relative path leads from one to the other, as between an absolute and a
  // relative one. "." is the folder itself, which does not count as below it. For the folder /a/b,
  // the path /a/b/c gives "c" and is within, while /a/bc gives "../bc" and is not, though its text
  // begins alike.
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// Whether the disk that holds `folder` has no room left: a file write says only that it failed.
bool IsFull(const fs::path& folder) {
  // 1 MiB, that is 1048576 bytes. The bound is not 0, because a write can fail for want of room
  // while a few bytes are still free.
  constexpr uintmax_t kLeastRoom = uintmax_t{1} << 20;
  std::error_code error;
  const fs::space_info space = fs::space(folder, error);
  // `available` is the room open to an ordinary user, which can be less than what is free. If the
  // disk cannot be asked, it does not count as full, so a full disk is told only after a
  // measurement.
  return !error && space.available < kLeastRoom;
}

// A folder of the command line that is a link to where nothing is: it can be neither written into
// nor created.
std::optional<Explanation> LinkToNothing(const fs::path& folder) {
  std::error_code error;
  // symlink_status looks at the link itself, while exists follows it. Only a link whose target is
  // missing passes both tests: a real folder fails the first, a link to a real folder the second.
  if (!fs::is_symlink(fs::symlink_status(folder, error)) || fs::exists(folder, error)) {
    return std::nullopt;
  }
  // The target as it is written in the link, which may be relative to the folder that holds the
  // link.
  const fs::path target = fs::read_symlink(folder, error);
  return Explanation{Concat(folder.native(), " is a link that leads to ", target.native(),
                            ", where nothing is, so no folder can be created there"),
                     "create the folder that it leads to, or name another folder, and run the job "
                     "again"};
}

// Why nothing could be created or written at `path`, where the folders above it tell: a folder of
// the command line that is a link to nothing, does not exist or is a file, the nearest folder that
// exists and may not be written into, or a full disk.
std::optional<Explanation> FolderFault(const fs::path& path, std::span<const std::string> given) {
  // This pass has to come first. The test after it looks at links without following them, so it
  // would take a dead link at `path` for something that exists; and the second pass would say of a
  // dead link above `path` only that the folder does not exist.
  for (const std::string& folder : given) {
    // IsWithin leaves out the folder itself, yet a job may have failed to create just that one, so
    // equality is tested apart.
    const bool is_folder = path.lexically_normal() == fs::path(folder).lexically_normal();
    if (!is_folder && !IsWithin(path, folder)) continue;
    if (std::optional<Explanation> link = LinkToNothing(folder)) return link;
  }
  std::error_code error;
  // Something stands at `path`, perhaps a file that was begun and not finished, so a missing
  // folder above it is not the reason. A full disk is the one cause still looked for; without it
  // the answer is empty, and the search goes on with the next entry or row.
  if (fs::exists(fs::symlink_status(path, error))) {
    if (IsFull(path.parent_path())) return Explanation{"the disk is full", kMakeRoom};
    return std::nullopt;
  }
  for (const std::string& folder : given) {
    // Only folders above `path` count here. If the given folder is itself what could not be
    // created, its absence explains nothing, and the reason is looked for further up.
    if (!IsWithin(path, folder)) continue;
    // Follows links, so a link to a real folder passes for a folder.
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status)) {
      return Explanation{Concat("the folder ", folder, " does not exist"),
                         "create it, or choose one that does"};
    }
    // Tested after existence, since what is missing is no directory either and would be called a
    // file.
    if (!fs::is_directory(status)) {
      return Explanation{Concat(folder, " is a file, where the job wants a folder"),
                         "name a folder, or move that file away, and run the job again"};
    }
  }
  // Climbs to the nearest folder that exists: for /out/a/b/c.db, where only /out is there, it ends
  // at /out. An absolute path stops at the root at the latest, and a relative one may run out of
  // names.
  fs::path existing = path.parent_path();
  while (!existing.empty() && !fs::exists(existing, error)) existing = existing.parent_path();
  // A relative path none of whose folders exist, such as a/b.db without a, leaves nothing; it is
  // then the current folder in which something would be created.
  const std::string folder = existing.empty() ? fs::current_path(error) : existing;
  // A new entry in a folder takes the right to write and the right to search it, so both are asked
  // for. The system is asked, not the mode bits, so owner, group and access lists are taken into
  // account.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return Explanation{Concat("the folder ", folder, " cannot be written: permission denied"),
                       "give yourself permission to write into it, or choose another folder"};
  }
  // Asked of the folder found above and not of `path`, as the room can be measured only at
  // something that exists.
  if (IsFull(folder)) return Explanation{"the disk is full", kMakeRoom};
  return std::nullopt;
}

// Tries one row on one entry. The answer is empty if the entry has another form, but also if it
// fits and FolderFault finds nothing wrong, so a match alone does not end the search.
std::optional<Explanation> Explain(const Cause& cause, const LogEntry& entry,
                                   std::span<const std::string> given_folders) {
  const std::optional<Parts> parts = Match(cause.log, entry.text);
  if (!parts) return std::nullopt;
  std::optional<Explanation> explanation;
  if (cause.happened == nullptr) {
    // Relies on the "%p" that each row without `happened` bears. In the row for a database whose
    // opening failed, a "%s" stands before it, so the path is the second part, texts[1].
    explanation = FolderFault(parts->texts.at(*parts->path), given_folders);
  } else {
    // Both sentences draw on the same parts, each beginning with the first. A missing advice
    // becomes an empty text.
    explanation = {Fill(cause.happened, parts->texts),
                   cause.to_do != nullptr ? Fill(cause.to_do, parts->texts) : ""};
  }
  // Set here for both branches, as neither fills it. It is the address of the caller's entry, not
  // a copy: the explanation can be used only as long as the log lives and its vector does not move
  // its entries.
  if (explanation) explanation->line = &entry;
  return explanation;
}

}  // namespace

std::optional<Explanation> Explain(std::string_view job, int code,
                                   const std::vector<LogEntry>& run_log,
                                   std::span<const std::string> given_folders) {
  // The order of the table outweighs that of the log: an entry near the end that fits an early row
  // wins over the first entry if that fits only a later row. So a narrow pattern has to stand
  // before a broad one that would take its entries, as the rows for a full disk during a merge
  // stand before the general one.
  for (const Cause& cause : kCauses) {
    // After QN_ERROR_ACCOUNT, rows with that code and rows with kAnyFailure pass. After QN_OK the
    // latter are skipped, so a warning that looks like a failure is not told as one when the job
    // succeeded.
    if (cause.code != code && (cause.code != kAnyFailure || code == QN_OK)) continue;
    // An empty `jobs` fits each name. "merge-into-" fits merge-into-ios and merge-into-android, so
    // a new name for these jobs has to be carried into the table.
    if (!job.starts_with(cause.jobs)) continue;
    // By reference, because the explanation keeps the address of the entry; that of a copy made
    // for the round would dangle.
    for (const LogEntry& entry : run_log) {
      if (std::optional<Explanation> explanation = Explain(cause, entry, given_folders)) {
        return explanation;
      }
    }
  }
  // No row fits the log, or the folders told nothing. After a success this is the usual answer, as
  // few rows speak then.
  return std::nullopt;
}

}  // namespace quendal::host
