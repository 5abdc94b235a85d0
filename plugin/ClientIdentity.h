#pragma once
// The client identifier the plugin reports: a random identifier of this installation,
// made on the first start and kept in the data directory. It is never a hardware or
// advertising identifier: the app is for children, and nothing here can follow a
// child across apps.
#include <filesystem>
#include <string>

namespace plugin {

// The client type reported with it: an identifier the app made for itself.
inline constexpr int kClientTypeAppScoped = 3;

// Reads the identifier kept in `dataDirectory`, or makes a new one and keeps it. A
// kept text that is not an identifier is replaced; a folder, FIFO or device in the
// file's place is moved aside first (logged once). When it cannot be kept, the new
// identifier is still returned (and `kept` says so).
std::string LoadOrCreateClientId(const std::filesystem::path& dataDirectory, bool* kept = nullptr);
// A fresh random identifier in the 8-4-4-4-12 hexadecimal form of a version 4 UUID.
std::string NewClientId();
bool IsClientId(const std::string& text);

}  // namespace plugin
