// The ban file and the addresses it names: ranges read strictly, bans that
// end, a damaged file that loses nothing, and a write that replaces the file
// whole.
#include "net/ban_list.h"
#include "net/farewell.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A fixed clock that the tests move forward and back; BanTestClock hands it to the lists so expiry
// does not depend on the real time.
int64_t banClockNow = 1'800'000'000;
int64_t BanTestClock() { return banClockNow; }

// One row of the parser table; Normalised is only checked when Valid is true.
struct TAddressRangeCase {
  const char* Text;
  bool Valid;
  const char* Normalised;  // RangeText of what was read
};

}  // namespace

// The parser refuses spaces, signs, empty or over-long octets, octets above 255, and prefixes
// outside 0..32. A valid prefix clears the host bits, and /32 is printed as a bare address.
TEST(BanList, AddressesAndRangesAreReadStrictly) {
  const TAddressRangeCase cases[] = {
      {"203.0.113.7", true, "203.0.113.7"},
      {"203.0.113.7/32", true, "203.0.113.7"},
      {"10.1.2.3/8", true, "10.0.0.0/8"},  // the host bits are dropped
      {"0.0.0.0/0", true, "0.0.0.0/0"},
      {"1.2.3.4/40", false, ""},
      {"1.2.3.4/", false, ""},
      {"1.2.3.4/-1", false, ""},
      {"256.1.1.1", false, ""},
      {"1.2.3", false, ""},
      {"1.2.3.4.5", false, ""},
      {"1..3.4", false, ""},
      {" 1.2.3.4", false, ""},
      {"1.2.3.4 ", false, ""},
      {"1.2.3.0004", false, ""},
      {"+1.2.3.4", false, ""},
      {"", false, ""},
  };
  for (const TAddressRangeCase& c : cases) {
    uint32_t address = 0;
    int32_t prefix = 0;
    EXPECT_EQ(ParseAddressRange(c.Text, address, prefix), c.Valid) << c.Text;
    if (c.Valid) {
      EXPECT_EQ(RangeText(address, prefix), c.Normalised) << c.Text;
    }
  }
}

TEST(BanList, ADamagedFileLosesNoLineAndExpiredBansGo) {
  TempDir dir;
  const std::string path = dir.Path() + "state/bans.txt";
  std::filesystem::create_directories(dir.Path() + "state");
  // Lines the loader cannot read: a prefix of 40, no end time, a non-numeric end, a control
  // character in the reason, and a 600-character line.
  const std::string unreadable[] = {"203.0.113.9/40 0 wide", "not a ban at all", "198.51.100.1 soon",
                                    "198.51.100.2 0 bell\x07", std::string(600, 'x')};
  std::string text = "# a comment\n203.0.113.7 0 spamming the chat\n10.0.0.0/8 " + std::to_string(banClockNow + 600) +
                     "\r\n198.51.100.7 " + std::to_string(banClockNow - 1) + " over\n\n";
  for (const std::string& line : unreadable) text += line + "\n";
  WriteFile(path, text);

  TBanList bans;
  bans.Path = path;
  bans.Clock = BanTestClock;
  bans.Load();
  ASSERT_EQ(bans.Current().size(), 2u);
  EXPECT_EQ(bans.Find(0xCB007107)->Reason, "spamming the chat");  // 203.0.113.7
  EXPECT_EQ(bans.MinutesLeft(*bans.Find(0x0A636363)), 10);        // 10.99.99.99
  EXPECT_FALSE(bans.Find(0xC6336407));                            // expired
  EXPECT_FALSE(bans.Find(0xCB007108));

  // A new ban writes the file again: the unreadable lines come back as they
  // were, the expired ban does not.
  TBan wide;
  wide.Address = 0xC6336400;
  wide.Prefix = 24;
  wide.Reason = CleanReason("a whole\nrange");
  EXPECT_EQ(bans.Add(wide), "");
  const std::string written = ReadFile(path);
  for (const std::string& line : unreadable) EXPECT_NE(written.find("\n" + line + "\n"), std::string::npos) << line;
  EXPECT_EQ(written.find("198.51.100.7"), std::string::npos);
  EXPECT_NE(written.find("\n198.51.100.0/24 0 a whole range\n"), std::string::npos);
  // No temporary file is left next to the ban file after the write.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // What was written reads back the same, and the longer of two bans counts.
  TBanList again;
  again.Path = path;
  again.Clock = BanTestClock;
  again.Load();
  EXPECT_EQ(again.Current().size(), 3u);
  // The address of the expired single ban now falls inside the new /24, which answers the lookup.
  EXPECT_EQ(again.Find(0xC6336407)->Prefix, 24);
  // Remove needs the exact address and prefix, so a second call finds nothing and returns false.
  EXPECT_TRUE(again.Remove(0xC6336400, 24));
  EXPECT_FALSE(again.Remove(0xC6336400, 24));
  EXPECT_FALSE(again.Find(0xC6336407));

  // At 601 seconds on, the ban that ended at 600 is gone; the clock is put back for the tests that
  // follow.
  banClockNow += 601;
  EXPECT_FALSE(again.Find(0x0A636363));
  banClockNow -= 601;
}

TEST(BanList, AFileThatCannotBeWrittenKeepsTheBanInMemoryAndSaysSo) {
  TempDir dir;
  // A directory at the file's path makes the write fail. Add still keeps the ban and returns a
  // message about the failed write.
  std::filesystem::create_directories(dir.Path() + "bans.txt");  // a directory where the file should be
  TBanList bans;
  bans.Path = dir.Path() + "bans.txt";
  TBan ban;
  ban.Address = 0x7F000002;
  EXPECT_NE(bans.Add(ban).find("could not be written"), std::string::npos);
  EXPECT_TRUE(bans.Find(0x7F000002));
}

TEST(BanList, ThePlayerLearnsWhyTheServerSentThemAway) {
  // A bare code 3 gives the generic text. An empty kick reason ends in a full stop. A ban of 0
  // minutes reads "for good", and 1 minute is singular. A negative or oversized minute count falls
  // back to the generic text, and a control character in the reason shows as '?'.
  const std::pair<TNetMessage, const char*> cases[] = {
      {MakeMessage(3), "Server Disconnected"},
      {KickedMessage(""), "You were kicked from the server."},
      {KickedMessage("camping in the spawn for the third time"),
       "You were kicked from the server: camping in the spawn for the third time"},
      {BannedMessage(0, "cheats"), "You are banned from this server for good: cheats"},
      {BannedMessage(1, ""), "You are banned from this server for 1 more minute."},
      {BannedMessage(90, "cool off"), "You are banned from this server for 90 more minutes: cool off"},
      {MakeMessage(3, "banned -5"), "Server Disconnected"},
      {MakeMessage(3, "banned 99999999999"), "Server Disconnected"},
      {MakeMessage(3, "kicked", "bell\x07"), "You were kicked from the server: bell?"},
  };
  // S1 is printed on failure to tell the cases apart.
  for (const auto& [message, text] : cases) EXPECT_EQ(FarewellText(message), text) << message.S1;
}
