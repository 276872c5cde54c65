// The ban file, bans.txt in the server's state directory. Text, one entry a
// line ('\n', a '\r' before it is dropped), at most kMaxLineBytes bytes:
//   ADDRESS[/PREFIX] SPACE UNTIL [SPACE REASON]
//     ADDRESS  dotted IPv4 ("203.0.113.7"); PREFIX 0..32, 32 when missing
//     UNTIL    Unix seconds (UTC) when the ban ends, decimal; 0: never
//     REASON   the rest of the line, printable, at most 50 bytes
// Lines starting with '#' and empty lines are comments, not kept. Any other
// line that does not read so is kept as it was and written back after the
// bans. The file is written whole into a temporary file and renamed over the
// old one, so a crash leaves either list, never half of one.
#include "net/ban_list.h"

#include <algorithm>
#include <chrono>

#include "core/paths.h"
#include "net/infostring.h"
#include "net/net_log.h"
#include "net/udp.h"

namespace {

constexpr size_t kMaxLineBytes = 512;
// Bans added beyond this are refused: the list is checked on every connect.
constexpr size_t kMaxBans = 10000;
// Damaged lines named one by one in the log; the rest are counted.
constexpr size_t kDamagedNamed = 5;

uint32_t PrefixMask(int32_t prefix) { return prefix == 0 ? 0 : 0xFFFFFFFFu << (32 - prefix); }

std::optional<int64_t> UnixTime(std::string_view text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + (ch - '0');
  }
  return n;
}

std::optional<TBan> ParseBanLine(std::string_view line) {
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  TBan ban;
  if (!ParseAddressRange(line.substr(0, space), ban.Address, ban.Prefix)) return std::nullopt;
  std::string_view rest = line.substr(space + 1);
  const size_t reasonAt = rest.find(' ');
  const std::optional<int64_t> until = UnixTime(rest.substr(0, reasonAt));
  if (!until) return std::nullopt;
  ban.Until = *until;
  if (reasonAt != std::string_view::npos) {
    const std::string_view reason = rest.substr(reasonAt + 1);
    if (reason.size() > kMaxBanReason || CleanReason(reason) != reason) return std::nullopt;
    ban.Reason = std::string(reason);
  }
  return ban;
}

bool InForce(const TBan& ban, int64_t now) { return ban.Until == 0 || ban.Until > now; }

// Which of two bans keeps someone out longer.
bool Longer(const TBan& a, const TBan& b) { return b.Until != 0 && (a.Until == 0 || a.Until > b.Until); }

}  // namespace

bool TBan::Covers(uint32_t address) const { return (address & PrefixMask(Prefix)) == Address; }

bool ParseAddressRange(std::string_view text, uint32_t& address, int32_t& prefix) {
  prefix = 32;
  const size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    const std::optional<int32_t> p = DecimalNumber(text.substr(slash + 1), 0, 32);
    if (!p || text.size() - slash - 1 > 2) return false;
    prefix = *p;
    text = text.substr(0, slash);
  }
  uint32_t value = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = text.find('.');
    if ((part < 3) == (dot == std::string_view::npos)) return false;
    const std::string_view digits = text.substr(0, dot);
    const std::optional<int32_t> n = digits.size() <= 3 ? DecimalNumber(digits, 0, 255) : std::nullopt;
    if (!n) return false;
    value = value << 8 | static_cast<uint32_t>(*n);
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  }
  address = value & PrefixMask(prefix);
  return true;
}

std::string RangeText(uint32_t address, int32_t prefix) {
  return DottedAddress(address) + (prefix == 32 ? "" : "/" + std::to_string(prefix));
}

std::string CleanReason(std::string_view reason) {
  std::string clean(reason.substr(0, kMaxBanReason));
  for (char& ch : clean)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = ' ';
  return clean;
}

TBanFile ParseBanFile(std::string_view contents, int64_t now) {
  TBanFile file;
  size_t number = 0;
  while (!contents.empty()) {
    const size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    contents = end == std::string_view::npos ? std::string_view() : contents.substr(end + 1);
    ++number;
    const std::string_view raw = line;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::optional<TBan> ban = line.size() <= kMaxLineBytes ? ParseBanLine(line) : std::nullopt;
    if (!ban) {
      file.Unread.emplace_back(raw);
      file.Damaged.push_back(number);
    } else if (InForce(*ban, now)) {
      file.Bans.push_back(*ban);
    }
  }
  return file;
}

std::string BanFileText(const TBanFile& file, int64_t now) {
  std::string text =
      "# Addresses this server refuses: ADDRESS[/PREFIX] UNTIL [REASON]\n"
      "# UNTIL is when the ban ends in Unix seconds, 0 for never. Written by the server.\n";
  for (const TBan& ban : file.Bans)
    if (InForce(ban, now))
      text += RangeText(ban.Address, ban.Prefix) + " " + std::to_string(ban.Until) +
              (ban.Reason.empty() ? "" : " " + ban.Reason) + "\n";
  for (const std::string& line : file.Unread) text += line + "\n";
  return text;
}

int64_t UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void TBanList::Load() {
  file = {};
  std::string contents;
  if (Path.empty() || !FileExists(Path)) return;
  if (!ReadWholeFile(Path, contents)) {
    NetLog("The ban list " + Path + " cannot be read; no address is banned until it is written again");
    return;
  }
  file = ParseBanFile(contents, Clock());
  for (size_t i = 0; i < file.Damaged.size() && i < kDamagedNamed; ++i)
    NetLog("The ban list " + Path + " is damaged at line " + std::to_string(file.Damaged[i]) +
           "; the line is kept as it is");
  if (file.Damaged.size() > kDamagedNamed)
    NetLog("The ban list " + Path + " has " + std::to_string(file.Damaged.size() - kDamagedNamed) +
           " more damaged lines");
  NetLog("Bans read from " + Path + ": " + std::to_string(file.Bans.size()));
}

bool TBanList::Save() const {
  if (Path.empty()) return true;
  const size_t slash = Path.rfind('/');
  if (slash != std::string::npos) MakeDirectories(Path.substr(0, slash));
  if (WriteFileAtomic(Path, BanFileText(file, Clock()))) return true;
  NetLog("The ban list cannot be written to " + Path);
  return false;
}

std::optional<TBan> TBanList::Find(uint32_t address) const {
  const int64_t now = Clock();
  std::optional<TBan> found;
  for (const TBan& ban : file.Bans)
    if (InForce(ban, now) && ban.Covers(address) && (!found || Longer(ban, *found))) found = ban;
  return found;
}

std::string TBanList::Add(const TBan& ban) {
  const int64_t now = Clock();
  std::erase_if(file.Bans, [&](const TBan& b) {
    return !InForce(b, now) || (b.Address == ban.Address && b.Prefix == ban.Prefix);
  });
  if (file.Bans.size() >= kMaxBans) return "The ban list is full (" + std::to_string(kMaxBans) + " bans).";
  file.Bans.push_back(ban);
  return Save() ? "" : "The ban holds, but it could not be written to " + Path + ".";
}

bool TBanList::Remove(uint32_t address, int32_t prefix) {
  const size_t before = file.Bans.size();
  std::erase_if(file.Bans, [&](const TBan& b) { return b.Address == address && b.Prefix == prefix; });
  if (file.Bans.size() == before) return false;
  Save();
  return true;
}

std::vector<TBan> TBanList::Current() const {
  const int64_t now = Clock();
  std::vector<TBan> bans;
  for (const TBan& ban : file.Bans)
    if (InForce(ban, now)) bans.push_back(ban);
  return bans;
}

int64_t TBanList::MinutesLeft(const TBan& ban) const {
  return ban.Until == 0 ? 0 : std::max<int64_t>(1, (ban.Until - Clock() + 59) / 60);
}
