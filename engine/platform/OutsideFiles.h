#pragma once
// Files the program reads but did not make itself (its configuration, what lies in
// the data directory, the asset tree): read only when they are regular files and
// only up to a bound, so a folder, a FIFO, a device or a huge file in their place
// can neither hang nor swamp the program; and a damaged one moved aside for a fresh
// start.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct FileText {
  enum class Status { Read, Missing, NotAFile, TooLarge, Unreadable };
  Status status = Status::Missing;
  std::string text;   // the whole file when Read
  std::string error;  // one line naming the file and what is wrong with it; empty when Read

  explicit operator bool() const { return status == Status::Read; }
};

// The whole file at `path` (links followed) when it is a regular file of at most
// `maxBytes`. Never blocks on a FIFO or a device and never reads past the bound.
FileText ReadFileBounded(const std::filesystem::path& path, std::size_t maxBytes);

// "a folder", "a FIFO", "a device", ... for what lies at `path` (links followed); "a
// regular file" for one; "nothing" when nothing does.
std::string DescribeFileKind(const std::filesystem::path& path);

// Renames `file` (the link itself when it is one) to "<file>.damaged-<UTC time>", one
// more number if that is taken, and returns that name; empty with `why` set when the
// rename fails.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& why);

}  // namespace engine
