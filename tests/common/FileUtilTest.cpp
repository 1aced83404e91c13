#include <gmock/gmock.h>

#include <filesystem>

#include "common/FileUtil.h"
#include "common/OwnFileStream.h"
#include "common/ReturnCodes.h"
#include "tests/faults/FaultyRenames.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

TEST(FileUtil, JoinsAndSplitsPaths) {
  EXPECT_EQ(JoinPath("a/", "/b"), "a/b");
  EXPECT_EQ(JoinPath("/", "b"), "/b");
  EXPECT_EQ(GetFileName("a/b.c"), "b.c");
  EXPECT_EQ(GetParentPath("a/b/c", '\\'), "a\\b");
  EXPECT_EQ(GetParentPath("a/b/"), "a/b");
  EXPECT_EQ(GetParentPath("a"), "");
}

TEST(FileUtil, TellsPathsThatLeaveTheirFolder) {
  for (const char* path : {"a/b", "/a", "a..b/..c/d..", "./a"}) {
    EXPECT_TRUE(StaysInsideFolder(path)) << path;
  }
  for (const char* path : {"..", "../a", "/../a", "a/../../b", "a/.."}) {
    EXPECT_FALSE(StaysInsideFolder(path)) << path;
  }
  EXPECT_FALSE(StaysInsideFolder(std::string_view("..\0a", 4)));
}

// By name alone, a folder and one that begins like it, or one named with a slash at its end, are
// easily taken for each other.
TEST(FileUtil, TellsWhetherWhatIsWrittenLandsInAFolder) {
  const TempFolder folder;
  const std::string source = folder.Folder("in");
  folder.Folder("input");
  struct Case {
    std::string inner;
    std::string outer;
    bool lies_within;
  };
  const Case cases[] = {
      {source + "/", source, true},      {source, source + "/", true},
      {source + "/new/", source, true},  {source + "/../in/new", source, true},
      {folder / "input", source, false}, {folder / "input/new", source, false},
      {folder.path(), source, false},    {folder / "new/in", source, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LiesWithin(c.inner, c.outer), c.lies_within) << c.inner << " in " << c.outer;
  }
  // A single file's folder is named whole, also where the file is named relative to it.
  const CapturedLog log;
  PutFile(source + "/msgstore.db", "");
  const std::filesystem::path earlier = std::filesystem::current_path();
  std::filesystem::current_path(source);
  const int code = RefuseWritingInto("new", "msgstore.db");
  std::filesystem::current_path(earlier);
  EXPECT_EQ(code, kErrorArgument);
  EXPECT_THAT(log.text(), testing::HasSubstr("Folder {new} lies in {" + source + "}"));
}

TEST(FileUtil, WritesCopiesAndReadsWholeFiles) {
  const TempFolder folder;
  const Bytes content = {0, '\n', 0xFF};
  PutFile(folder / "copy", "something longer");
  ASSERT_TRUE(WriteWholeFile(folder / "file", content));
  ASSERT_TRUE(CopyWholeFile(folder / "file", folder / "copy"));
  ASSERT_TRUE(CopyWholeFile(folder / "copy", folder / "./copy"));
  EXPECT_EQ(ReadBinaryDataFromFile(folder / "copy"), content);
}

// The stream writes through the descriptor it created, never through a link at its name.
TEST(FileUtil, StreamsIntoAFileOfItsOwn) {
  const TempFolder folder;
  PutFile(folder / "source", "kept");
  std::filesystem::create_symlink(folder / "source", folder / "file");
  const std::string longer_than_a_buffer(size_t{200} << 10, 'x');
  OwnFileStream file(folder / "file");
  ASSERT_TRUE(file.is_open());
  file << "a" << longer_than_a_buffer;
  file.close();
  EXPECT_TRUE(file);
  EXPECT_FALSE(std::filesystem::is_symlink(folder / "file"));
  EXPECT_EQ(ReadFile(folder / "file"), "a" + longer_than_a_buffer);
  EXPECT_EQ(ReadFile(folder / "source"), "kept");

  OwnFileStream missing(folder / "missing/file");
  EXPECT_FALSE(missing.is_open());
  EXPECT_FALSE(missing << "lost");
}

TEST(FileUtil, ReportsWhatItCannotWriteOrRead) {
  const TempFolder folder;
  const CapturedLog log;
  EXPECT_FALSE(WriteWholeFile(folder / "missing/file", ""));
  EXPECT_FALSE(CopyWholeFile(folder / "missing", folder / "copy"));
  EXPECT_EQ(ReadBinaryDataFromFile(folder.path()), Bytes());
  EXPECT_THAT(log.text(), testing::HasSubstr("Fail to open " + folder.path()));
  EXPECT_EQ(RequireFile(folder.path()), kErrorNotFound);
  EXPECT_THAT(log.text(), testing::HasSubstr("File(" + folder.path() + ") not found."));
  PutFile(folder / "file", "");
  EXPECT_EQ(RequireFile(folder / "file"), kOk);
  if (CheckIsFileExist("/dev/full")) {
    EXPECT_FALSE(WriteWholeFile("/dev/full", "fails only when flushed"));
  }
}

// What another program left by the name of a small file is never waited for, nor read to its end.
TEST(FileUtil, ReadsOnlyARegularFileOfBoundedSize) {
  const TempFolder folder;
  PutFile(folder / "file", "abc");
  std::filesystem::create_symlink(folder / "file", folder / "link");
  const GuardedPipe pipe(folder / "pipe");
  std::filesystem::create_symlink("/dev/zero", folder / "device");
  const std::pair<std::string, size_t> refused[] = {
      {folder / "file", 2}, {folder / "pipe", 9},    {folder / "device", 9},
      {folder.path(), 9},   {folder / "missing", 9},
  };
  std::string content = "left over";
  for (const auto& [path, max_size] : refused) {
    EXPECT_FALSE(ReadSmallFile(path, max_size, content)) << path;
  }
  for (const char* name : {"file", "link"}) {
    ASSERT_TRUE(ReadSmallFile(folder / name, 3, content)) << name;
    EXPECT_EQ(content, "abc");
  }
}

TEST(FileUtil, CreatesAndRemoves) {
  const TempFolder folder;
  std::error_code error;
  EXPECT_FALSE(Touch(folder / "a/b/file"));
  EXPECT_TRUE(CheckIsFile(folder / "a"));
  EXPECT_TRUE(Mkdir(folder / "a/b"));
  EXPECT_FALSE(CheckIsFile(folder / "a"));
  EXPECT_TRUE(Touch(folder / "a/b/file"));

  PutFile(folder / "a/kept", "content");
  EXPECT_FALSE(Touch(folder / "a/kept"));
  EXPECT_EQ(ReadFile(folder / "a/kept"), "content");
  EXPECT_FALSE(Mkdir(folder / "a/kept/c", error));
  EXPECT_TRUE(error);

  EXPECT_EQ(Remove(folder / "missing", error), 0);
  EXPECT_FALSE(error);
  EXPECT_EQ(Remove(folder / "a/kept", error), 1);
  EXPECT_EQ(Remove(folder / "a", error), 3);
}

// A power cut soon after must find under the name either nothing or the whole file: what the name
// points at, and what it marks as finished, reaches the disk before the name does, and the name
// before FinishFile returns.
TEST(FileUtil, FinishesAFileOnTheDiskBeforeAndAfterGivingItItsName) {
  const TempFolder folder;
  const std::string path = folder / "store";
  PutFile(UnfinishedPath(path), "whole");
  PutFile(path, "earlier");
  const std::string real_folder = std::filesystem::canonical(folder.path());
  const std::string real_path = real_folder + "/store";

  const std::string marked = folder / "marked";
  PutFile(marked, "finished");

  const FaultyRenames renames;
  std::error_code error;
  ASSERT_TRUE(FinishFile(path, error, {{marked}})) << error.message();
  EXPECT_THAT(
      renames.events(),
      testing::ElementsAre("flush " + real_folder + "/marked", "flush " + UnfinishedPath(real_path),
                           "flush " + real_folder, "rename " + UnfinishedPath(path) + " " + path,
                           "flush " + real_folder));
  EXPECT_EQ(ReadFile(path), "whole");
  EXPECT_FALSE(std::filesystem::exists(UnfinishedPath(path)));

  // Without the file, nothing changes.
  EXPECT_FALSE(FinishFile(path, error));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_EQ(ReadFile(path), "whole");
}

}  // namespace
}  // namespace quendal::test
