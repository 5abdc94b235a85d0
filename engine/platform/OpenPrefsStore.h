#pragma once
// Opens the player's store so that the game always starts, whatever became of the
// file: a child's tablet meets full disks, killed processes and damaged files.
#include <filesystem>
#include <memory>

#include "engine/platform/Prefs.h"

namespace engine {

// The SQLite store at `file`. Never throws:
//  - a file that is not a store ("file is not a database", "malformed") or a folder in
//    its place is moved aside to "<file>.damaged-<UTC time>" (kept for inspection,
//    with its journal) and a fresh store with nothing in it is made;
//  - a store that cannot be written at all gives one in memory for this run.
// Each case is logged once, as a warning.
std::unique_ptr<Prefs> OpenPrefsStore(const std::filesystem::path& file);

}  // namespace engine
