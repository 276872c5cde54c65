// The challenge, the proof and the limit of wrong attempts (secret_proof.h),
// on the system's libcrypto.
#include "net/secret_proof.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace {

std::string Hex(const unsigned char* bytes, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(2 * n, '0');
  for (size_t i = 0; i < n; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return text;
}

}  // namespace

bool ValidPassword(std::string_view password) {
  if (password.empty() || password.size() > kMaxPassword) return false;
  return std::all_of(password.begin(), password.end(), [](char ch) { return ch >= '!' && ch <= '~'; });
}

std::string NewChallenge() {
  unsigned char bytes[kChallengeHex / 2];
  // Without randomness a challenge could repeat and a proof be replayed.
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a challenge");
  return Hex(bytes, sizeof bytes);
}

std::string SecretProof(std::string_view secret, std::string_view kind, std::string_view challenge) {
  const std::string message = std::string(kind) + ":" + std::string(challenge);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
  return Hex(digest, length);
}

bool ProofMatches(std::string_view secret, std::string_view kind, std::string_view challenge, std::string_view proof) {
  const std::string expected = SecretProof(secret, kind, challenge);
  return proof.size() == expected.size() && CRYPTO_memcmp(proof.data(), expected.data(), expected.size()) == 0;
}

void TWrongAttempts::Forget(uint64_t nowMs) {
  for (auto it = wrong.begin(); it != wrong.end();) {
    std::erase_if(it->second, [&](uint64_t t) { return nowMs - t >= kWindowMs; });
    it = it->second.empty() ? wrong.erase(it) : std::next(it);
  }
}

bool TWrongAttempts::Blocked(uint32_t address, uint64_t nowMs) {
  const auto found = wrong.find(address);
  if (found == wrong.end()) return false;
  std::erase_if(found->second, [&](uint64_t t) { return nowMs - t >= kWindowMs; });
  return found->second.size() >= kMaxWrong;
}

void TWrongAttempts::Wrong(uint32_t address, uint64_t nowMs) {
  if (wrong.size() >= kMaxAddresses && !wrong.contains(address)) Forget(nowMs);
  // Still full of addresses that all erred this minute: the newest is not
  // remembered, which only spares it the limit, never blocks anyone else.
  if (wrong.size() >= kMaxAddresses && !wrong.contains(address)) return;
  std::vector<uint64_t>& times = wrong[address];
  if (times.size() < kMaxWrong) times.push_back(nowMs);
}
