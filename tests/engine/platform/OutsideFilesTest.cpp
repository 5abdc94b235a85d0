// Files that anyone may have put in the program's way are read only as regular
// files and only up to a bound: a link to /dev/zero took 2 GB, a FIFO hung the quit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/OutsideFiles.h"

namespace {

using namespace engine;

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Status = FileText::Status;

class OutsideFilesTest : public ::testing::Test {
 protected:
  OutsideFilesTest() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string and not a
    // constant.
    std::string pattern = (fs::temp_directory_path() / "outside-files-XXXXXX").string();
    dir = mkdtemp(pattern.data());
  }
  ~OutsideFilesTest() override {
    // The overload taking an error code does not throw, which matters in a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(OutsideFilesTest, OnlyARegularFileWithinTheBoundIsRead) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    Status status;
    const char* text;   // when read
    const char* error;  // a part of the one line otherwise
  };
  // With a bound of 10, ten bytes are still read and eleven are too large. The temporary streams
  // close at the end of their statement, so the content is on disk before the read. Links are
  // judged by what they lead to: a file is read, a device refused, and nothing at all counts as
  // missing.
  const Case cases[] = {
      {"file", [](const fs::path& p) { std::ofstream(p) << "0123456789"; }, Status::Read, "0123456789", ""},
      {"empty", [](const fs::path& p) { std::ofstream{p}; }, Status::Read, "", ""},
      {"missing", [](const fs::path&) {}, Status::Missing, "", "no such file"},
      {"too large", [](const fs::path& p) { std::ofstream(p) << "01234567890"; }, Status::TooLarge, "",
       "is larger than 10 bytes"},
      {"folder", [](const fs::path& p) { fs::create_directories(p / "x"); }, Status::NotAFile, "", "is a folder, not a file"},
      {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, Status::NotAFile, "", "is a FIFO"},
      {"endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, Status::NotAFile, "", "is a device"},
      {"link to a file",
       [](const fs::path& p) {
         std::ofstream(p.string() + ".target") << "linked";
         fs::create_symlink(p.string() + ".target", p);
       },
       Status::Read, "linked", ""},
      {"link to nothing", [](const fs::path& p) { fs::create_symlink(p.string() + ".gone", p); }, Status::Missing, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name doubles as the file name, so the cases don't collide in the one folder.
    const fs::path path = dir / c.name;
    c.make(path);
    const FileText read = ReadFileBounded(path, 10);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(static_cast<bool>(read), c.status == Status::Read);
    if (read) {
      EXPECT_EQ(read.text, c.text);
      EXPECT_EQ(read.error, "");
    } else {
      EXPECT_EQ(read.text, "");
      EXPECT_THAT(read.error, HasSubstr(path.string()));
      // An empty expected part matches any text, so for the link to nothing only the status, the
      // path and the single line are checked.
      EXPECT_THAT(read.error, HasSubstr(c.error));
      EXPECT_EQ(read.error.find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST_F(OutsideFilesTest, MovingAsideKeepsWhatWasThereUnderANewName) {
  const fs::path fifo = dir / "id";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string why;
  const fs::path first = MoveAside(fifo, why);
  ASSERT_FALSE(first.empty()) << why;
  EXPECT_THAT(first.string(), HasSubstr("id.damaged-"));
  // Still a FIFO under the new name: the thing itself was moved, not a copy of its content.
  EXPECT_TRUE(fs::is_fifo(first));
  // symlink_status does not follow links, so even a dangling link left at the old path would count
  // as present.
  EXPECT_FALSE(fs::exists(fs::symlink_status(fifo)));
  // A second one within the same second gets a name of its own.
  fs::create_directories(fifo);
  const fs::path second = MoveAside(fifo, why);
  ASSERT_FALSE(second.empty()) << why;
  EXPECT_NE(first, second);
  EXPECT_TRUE(fs::is_directory(second));
  // An empty path is the sign of failure, with the reason left in why.
  EXPECT_TRUE(MoveAside(dir / "nothing", why).empty());
  EXPECT_THAT(why, HasSubstr("cannot move"));
}

}  // namespace
