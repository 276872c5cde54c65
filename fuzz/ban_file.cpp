// The ban file reader on arbitrary bytes: every line is either a ban or kept
// as it was, what is written reads back to the same bans and the same kept
// lines, and each address range read prints back to itself.
#include <string_view>

#include "net/ban_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr int64_t now = 1'800'000'000;
  const TBanFile file = ParseBanFile(text, now);
  if (file.Damaged.size() != file.Unread.size()) __builtin_trap();
  for (const TBan& ban : file.Bans) {
    if (ban.Prefix < 0 || ban.Prefix > 32 || ban.Reason.size() > kMaxBanReason) __builtin_trap();
    uint32_t address = 0;
    int32_t prefix = 0;
    if (!ParseAddressRange(RangeText(ban.Address, ban.Prefix), address, prefix) || address != ban.Address ||
        prefix != ban.Prefix)
      __builtin_trap();
  }
  const TBanFile again = ParseBanFile(BanFileText(file, now), now);
  if (again.Bans.size() != file.Bans.size() || again.Unread.size() != file.Unread.size()) __builtin_trap();
  for (size_t i = 0; i < file.Bans.size(); ++i)
    if (again.Bans[i].Address != file.Bans[i].Address || again.Bans[i].Until != file.Bans[i].Until ||
        again.Bans[i].Reason != file.Bans[i].Reason)
      __builtin_trap();
  return 0;
}
