/*
 * Reads files of unknown kind and size within a bound, and renames damaged ones out of the way.
 * ReadFileBounded checks the path, opens it, checks the opened descriptor again and then reads
 * until end of file, giving up once the bound is passed. Failures come back as a status with a
 * one-line message, worded by Kind and Bytes. MoveAside builds a name from the UTC time and looks
 * for a free one before renaming.
 */
#include "engine/platform/OutsideFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string Kind(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Shortens whole multiples only, so the limit shown is exact: 262144 gives "256 KiB", while 1536
// stays "1536 bytes".
std::string Bytes(std::size_t n) {
  if (n >= (1u << 20) && n % (1u << 20) == 0) return std::to_string(n >> 20) + " MiB";
  if (n >= (1u << 10) && n % (1u << 10) == 0) return std::to_string(n >> 10) + " KiB";
  return std::to_string(n) + " bytes";
}

FileText Refused(FileText::Status status, std::string error) {
  FileText r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

// Closes the descriptor on every return path of the reader. Copying is deleted because two owners
// would close the same number twice.
class Descriptor final {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileText ReadFileBounded(const fs::path& path, std::size_t maxBytes) {
  const std::string name = path.string();
  // Looked at before it is opened: opening a FIFO waits for a writer, and opening a
  // device may do something.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    // ENOTDIR means a parent in the path is not a folder, so the file cannot exist there and
    // counts as missing too.
    if (errno == ENOENT || errno == ENOTDIR) return Refused(FileText::Status::Missing, name + ": no such file");
    return Refused(FileText::Status::Unreadable, name + ": " + std::strerror(errno));
  }
  // Gives the reason to refuse, or an empty string to go on. A file of exactly maxBytes passes.
  auto check = [&](const struct stat& s) -> std::string {
    if (!S_ISREG(s.st_mode)) return name + " is " + Kind(s.st_mode) + ", not a file";
    if (static_cast<std::uintmax_t>(s.st_size) > maxBytes) return name + " is larger than " + Bytes(maxBytes);
    return "";
  };
  if (std::string why = check(st); !why.empty())
    return Refused(S_ISREG(st.st_mode) ? FileText::Status::TooLarge : FileText::Status::NotAFile, why);
  // O_NONBLOCK too: something else may have taken the file's place since.
  Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return Refused(FileText::Status::Unreadable, name + ": " + std::strerror(errno));
  if (fstat(fd.get(), &st) != 0) return Refused(FileText::Status::Unreadable, name + ": " + std::strerror(errno));
  // This time `st` describes the file actually opened, so a swap after the first look is caught,
  // and its size sets the buffer below.
  if (std::string why = check(st); !why.empty())
    return Refused(S_ISREG(st.st_mode) ? FileText::Status::TooLarge : FileText::Status::NotAFile, why);

  FileText r;
  r.status = FileText::Status::Read;
  // The spare byte lets an unchanged file finish without growing the buffer: 100 bytes fill 100 of
  // 101, and the next read returns 0 at end of file.
  r.text.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t have = 0;
  while (true) {
    if (have == r.text.size()) {
      // The file grew while it was read: one byte past the bound is enough to tell.
      if (have > maxBytes) return Refused(FileText::Status::TooLarge, name + " is larger than " + Bytes(maxBytes));
      // Here `have` is at most maxBytes, so the new size is always larger and read never gets a
      // zero length, which would look like end of file.
      r.text.resize(std::min(maxBytes + 1, have * 2 + 4096));
    }
    const ssize_t n = read(fd.get(), r.text.data() + have, r.text.size() - have);
    // A signal interrupted the read before any data came; nothing is lost by trying again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refused(FileText::Status::Unreadable, name + ": " + std::strerror(errno));
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > maxBytes) return Refused(FileText::Status::TooLarge, name + " is larger than " + Bytes(maxBytes));
  // Cuts the unused tail, also when the file shrank after its size was taken.
  r.text.resize(have);
  return r;
}

std::string DescribeFileKind(const fs::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "nothing";
  return Kind(st.st_mode);
}

fs::path MoveAside(const fs::path& file, std::string& why) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  fs::path aside = file.string() + ".damaged-" + stamp;
  std::error_code ec;
  // symlink_status makes a dangling link count as taken too. Looking first matters because rename
  // would silently replace an existing file; the second try ends in "-2".
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
    aside = file.string() + ".damaged-" + stamp + "-" + std::to_string(n);
  fs::rename(file, aside, ec);
  if (ec) {
    why = "cannot move " + file.string() + " aside: " + ec.message();
    return {};
  }
  return aside;
}

}  // namespace engine
