// The addresses a server refuses, kept across restarts in a file of the
// server's state directory (ban_list.cpp documents its lines). The list is
// read at start; a damaged file never stops the server: each line that
// cannot be read is named in the log and written back as it was, so nobody
// loses a ban an older or newer server could read. Expired bans are dropped
// when the list is read and whenever it is written.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file's name in the server's state directory.
inline constexpr const char* kBanFileName = "bans.txt";
// A reason is cut to what two of the wire's strings carry.
inline constexpr size_t kMaxBanReason = 50;
// Longest lifetime a ban can be given in minutes (ten years); 0 means for good.
inline constexpr int64_t kMaxBanMinutes = 10 * 366 * 24 * 60;

struct TBan {
  uint32_t Address = 0;  // IPv4, host order, bits beyond the prefix zero
  int32_t Prefix = 32;   // 0..32
  int64_t Until = 0;     // Unix seconds when it ends; 0: never
  std::string Reason;    // printable, at most kMaxBanReason bytes
  bool Covers(uint32_t address) const;
};

// "a.b.c.d" or "a.b.c.d/n" (n 0..32), strict: four decimal parts 0..255
// without signs or spaces. The bits beyond the prefix are cleared. False
// for anything else, a prefix such as /40 included.
bool ParseAddressRange(std::string_view text, uint32_t& address, int32_t& prefix);
// "a.b.c.d" for /32, else "a.b.c.d/n".
std::string RangeText(uint32_t address, int32_t prefix);
// Control characters become spaces, and the text is cut to kMaxBanReason.
std::string CleanReason(std::string_view reason);

// What a ban file holds: the bans in force at `now` and the lines that
// could not be read (their numbers, from 1, in Damaged).
struct TBanFile {
  std::vector<TBan> Bans;
  std::vector<std::string> Unread;
  std::vector<size_t> Damaged;
};
TBanFile ParseBanFile(std::string_view contents, int64_t now);
// The file's text: a header, the bans in force at `now`, the unread lines.
std::string BanFileText(const TBanFile& file, int64_t now);

// Unix seconds by the wall clock.
int64_t UnixSeconds();

class TBanList {
 public:
  // Reads Path (a missing file is an empty list); each damaged line and a
  // file that cannot be read are logged.
  void Load();
  // Writes Path atomically; false with a log line when it cannot be written.
  bool Save() const;
  // The ban covering address at Clock(), the longest one when several do.
  std::optional<TBan> Find(uint32_t address) const;
  // Adds the ban, replacing one of the same range, and saves. Empty, or
  // what went wrong: the list is full (the ban is not added), or the file
  // could not be written (the ban holds until the server stops).
  std::string Add(const TBan& ban);
  // Removes the ban of exactly this range and saves; false when none.
  bool Remove(uint32_t address, int32_t prefix);
  // The bans in force at Clock().
  std::vector<TBan> Current() const;
  // Whole minutes, rounded up, until the ban ends; 0 for a ban for good.
  int64_t MinutesLeft(const TBan& ban) const;

  std::string Path;  // empty: nothing is read or written
  int64_t (*Clock)() = UnixSeconds;  // test seam

 private:
  TBanFile file;
};
