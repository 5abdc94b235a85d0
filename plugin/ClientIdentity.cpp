#include "plugin/ClientIdentity.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/OutsideFiles.h"

namespace plugin {

namespace {

constexpr const char* kFileName = "zelk_plugin_client_id";
constexpr std::size_t kMaxFileBytes = 4096;

}  // namespace

std::string NewClientId() {
  std::random_device device;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t r = device();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
  }
  // Only the upper bits are fixed, the rest stay random: 0xB7 in byte 6 becomes 0x47, and 0xE5 in
  // byte 8 becomes 0xA5.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0F];
  }
  return out;
}

// Checks the form only: 36 characters, dashes exactly at 8, 13, 18 and 23, lower-case hexadecimal
// elsewhere. The version and variant digits are not looked at.
bool IsClientId(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = text[i];
    if (dash != (c == '-')) return false;
    if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string LoadOrCreateClientId(const std::filesystem::path& dataDirectory, bool* kept) {
  const std::filesystem::path file = dataDirectory / kFileName;
  // An identifier and its line break; anything longer is not one of ours.
  const engine::FileText read = engine::ReadFileBounded(file, kMaxFileBytes);
  if (read) {
    const std::string line = read.text.substr(0, read.text.find('\n'));
    if (IsClientId(line)) {
      if (kept) *kept = true;
      return line;
    }
  } else if (read.status == engine::FileText::Status::NotAFile) {
    // A folder, a FIFO or a device where the identifier belongs would refuse it on
    // every start (a new identifier each time); it goes aside like a damaged store.
    std::string why;
    const std::filesystem::path aside = engine::MoveAside(file, why);
    if (aside.empty()) {
      engine::Log::Warning("plugin: " + read.error + "; " + why);
    } else {
      engine::Log::Warning("plugin: " + read.error + "; moved aside as " + aside.string() + " for a new identifier");
    }
  }
  std::string id = NewClientId();
  // Written beside and renamed, so a crash never leaves half an identifier.
  std::error_code ec;
  std::filesystem::create_directories(dataDirectory, ec);
  const std::filesystem::path temp = file.string() + ".new";
  // Whatever lies in the temporary's place (a FIFO would block the write) goes first.
  std::filesystem::remove(temp, ec);
  bool ok = false;
  {
    std::ofstream out(temp, std::ios::trunc);
    out << id << "\n";
    ok = static_cast<bool>(out.flush());
  }
  if (ok) {
    std::filesystem::rename(temp, file, ec);
    ok = !ec;
  }
  if (!ok) std::filesystem::remove(temp, ec);
  if (kept) *kept = ok;
  return id;
}

}  // namespace plugin
