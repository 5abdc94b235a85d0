/*
 * Turns account tokens, client ids and passwords into hex digests or password strings with
 * libsodium. CryptoInit has to run before the rest, because libsodium wants sodium_init ahead of
 * its other calls.
 */
#include "server/src/Crypto.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace server {
namespace {

// sodium_bin2hex writes two digits per byte and a closing NUL, so the buffer has one character
// more and loses it afterwards: 32 bytes give 64 characters.
std::string Hex(const unsigned char* data, std::size_t n) {
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), data, n);
  out.pop_back();
  return out;
}

}  // namespace

void CryptoInit() {
  // A repeated start returns 1, which is no failure, so only negative results throw.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

std::string Sha256Hex(std::string_view text) {
  unsigned char out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return Hex(out, sizeof out);
}

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  randombytes_buf(buf.data(), buf.size());
  return Hex(buf.data(), buf.size());
}

bool SameSecret(std::string_view a, std::string_view b) {
  // The sizes are compared first because sodium_memcmp reads a.size() bytes from both sides.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

ClientHasher::ClientHasher(std::string key) : m_key(std::move(key)) {
  if (m_key.size() < 16) throw std::invalid_argument("the client hash key must have at least 16 bytes");
}

std::string ClientHasher::operator()(std::string_view clientId) const {
  unsigned char out[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(m_key.data()), m_key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(clientId.data()), clientId.size());
  crypto_auth_hmacsha256_final(&state, out);
  return Hex(out, sizeof out);
}

std::string HashPassword(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return out;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  // HashPassword returns an empty text on failure, and that must match no password; a longer text
  // than libsodium's own format cannot be one of its hashes.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace server
