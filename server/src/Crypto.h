#pragma once
// Hashes and secrets, all through libsodium: account tokens are kept as SHA-256 (they are
// long random values), client ids as a keyed hash (HMAC-SHA-256 with a key of the
// deployment's), admin passwords as Argon2id strings.
#include <string>
#include <string_view>

namespace server {

void CryptoInit();
std::string Sha256Hex(std::string_view text);
std::string RandomHex(std::size_t bytes);
// Equal texts of equal length, compared in a time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

class ClientHasher {
 public:
  // At least 16 bytes of key.
  explicit ClientHasher(std::string key);
  std::string operator()(std::string_view clientId) const;

 private:
  std::string m_key;
};

// Argon2id, libsodium's interactive cost; "" when out of memory.
std::string HashPassword(std::string_view password);
bool VerifyPassword(const std::string& hash, std::string_view password);

}  // namespace server
