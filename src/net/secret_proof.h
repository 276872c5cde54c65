// A shared secret (a server's password, its admin password) proven without
// crossing the wire: the server sends a fresh random challenge, the peer
// answers with HMAC-SHA256(secret, kind ":" challenge) in hex, and the
// server compares in constant time. The kind ("join", "admin") keeps a
// proof for one from serving as the other; a new challenge each time keeps
// an overheard proof from serving twice.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The wire's strings are short: a password fits one of them.
inline constexpr size_t kMaxPassword = 24;
inline constexpr size_t kChallengeHex = 48;  // 24 random bytes
inline constexpr size_t kProofHex = 64;      // the 32 bytes of the HMAC

// 1 to kMaxPassword bytes from '!' to '~' (no blanks, which the command
// line and config.ini would trim).
bool ValidPassword(std::string_view password);
// kChallengeHex lower-case hex digits from the system's random source.
std::string NewChallenge();
// The proof of secret for kind and challenge: kProofHex lower-case hex digits.
std::string SecretProof(std::string_view secret, std::string_view kind, std::string_view challenge);
// Whether proof is the one of secret, compared in constant time.
bool ProofMatches(std::string_view secret, std::string_view kind, std::string_view challenge, std::string_view proof);

// Wrong secrets from one address: at most kMaxWrong in any minute; more are
// refused without being checked. Bounded: at most kMaxAddresses remembered.
class TWrongAttempts {
 public:
  static constexpr size_t kMaxWrong = 5;
  static constexpr uint64_t kWindowMs = 60000;
  static constexpr size_t kMaxAddresses = 4096;
  // True while address has used up its wrong attempts.
  bool Blocked(uint32_t address, uint64_t nowMs);
  void Wrong(uint32_t address, uint64_t nowMs);

 private:
  std::unordered_map<uint32_t, std::vector<uint64_t>> wrong;  // times within the window
  void Forget(uint64_t nowMs);
};
