// Weapons and equipment from the shipped data and from broken settings.
#include "game_fixture.h"

#include "core/logger.h"
#include "render/model.h"

#include <fstream>
#include <sstream>

namespace {

class WeaponsTest : public GameTest {
 protected:
  // The logger is flushed first so the lines already written are in the file before it is read
  // whole.
  static std::string LogText() {
    Logger->Flush();
    std::ifstream in(Logger->LogPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the shipped weapons with a tree of our own.
  void OwnWeapons() {
    // Afterwards the folder exists and is empty, so only the items a test writes are found.
    std::filesystem::remove(dir / "data/weapons");
    std::filesystem::create_directories(dir / "data/weapons");
  }
  // Writes an item's config.ini and, on request, copies the shipped Hornet's model and shop
  // picture, so an item can have real files or none.
  void Item(const std::string& name, const std::string& settings, bool model, bool picture) {
    const std::string shipped = std::string(GRIMVALE_BIN_DIR) + "/data/weapons/Hornet/";
    std::filesystem::create_directories(dir / ("data/weapons/" + name));
    WriteFile(dir / ("data/weapons/" + name + "/config.ini"), settings);
    if (model) std::filesystem::copy_file(shipped + "weapon.3ds", dir / ("data/weapons/" + name + "/weapon.3ds"));
    if (picture) std::filesystem::copy_file(shipped + "graphic.jpg", dir / ("data/weapons/" + name + "/graphic.jpg"));
  }
};

TEST_F(WeaponsTest, AllFifteenShippedItemsLoadWithModelsAndPictures) {
  // The test needs an OpenGL window because loading uploads the models and textures.
  REQUIRE_GL_WINDOW(64, 64);
  ClearMessageBoxes();
  delete Weapons;
  Weapons = new TWeapons(true);
  // Items load in list order, so index i in each class must be the i-th name here.
  const std::vector<std::string> pistols{"Hornet", "Marshal", "Viper", "Ranger", "Judge"};
  const std::vector<std::string> rifles{"Bulldog", "Lancer", "Warden", "Tempest", "Longbow"};
  const std::vector<std::string> equips{"Magazine", "Armour", "Helmet", "Medikit", "Binoculars"};
  ASSERT_EQ(Weapons->Pistols.size(), 5u);
  ASSERT_EQ(Weapons->Rifles.size(), 5u);
  ASSERT_EQ(Weapons->Equips.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    for (const TWeapon* w : {Weapons->Pistols[i].get(), Weapons->Rifles[i].get()}) {
      SCOPED_TRACE(w->FolderName);
      ASSERT_NE(w->Mesh, nullptr);
      EXPECT_FALSE(w->Mesh->Meshes.empty());
      EXPECT_NE(w->Mesh->Prepared, nullptr);
      EXPECT_NE(w->Texture, 0u);
      EXPECT_NE(w->Description, kDefaultDescription);
    }
    EXPECT_EQ(Weapons->Pistols[i]->FolderName, pistols[i]);
    EXPECT_EQ(Weapons->Rifles[i]->FolderName, rifles[i]);
    EXPECT_EQ(Weapons->Equips[i]->FolderName, equips[i]);
    EXPECT_NE(Weapons->Equips[i]->Texture, 0u);
  }
  const TWeapon& hornet = *Weapons->Pistols[0];
  EXPECT_EQ(hornet.Damage, 12);
  EXPECT_EQ(hornet.Accuracy, 6);
  EXPECT_EQ(hornet.MagazineShots, 15);
  EXPECT_EQ(hornet.MaxMagazines, 4);
  EXPECT_EQ(hornet.Prize, 200);
  EXPECT_EQ(hornet.MagazinePrize, 40);
  EXPECT_EQ(hornet.Sleep, 180);
  EXPECT_EQ(hornet.ReloadSleep, 1200);
  EXPECT_EQ(Weapons->Equips[1]->Prize, 650);
  // Loading the shipped data must raise no message box.
  EXPECT_TRUE(MessageBoxes().empty());
  delete Weapons;
  Weapons = nullptr;
}

TEST_F(WeaponsTest, BrokenSettingsGiveDefaultsAndLogLines) {
  REQUIRE_GL_WINDOW(64, 64);
  OwnWeapons();
  // The list names three pistols; the two remaining pistol places, and every rifle place with no
  // [rifles] section, come back as "default" items.
  WriteFile(dir / "data/weapons/config.ini", "[pistols]\nPistol1=Good\nPistol2=Garbage\nPistol3=Bare\n");
  // prize=0x20 is read as hexadecimal, giving 32; Weapondmg keeps its fraction, 7.5.
  Item("Good", "[config]\nWeapondmg=7.5\nprize=0x20\nsleep=90\n", true, true);
  // Each value is unusable in its own way: text, an overflowing float, a negative count, trailing
  // letters, nan, empty, a fraction for a whole number, and a number past 32 bits. Each falls back
  // to its default and logs a line naming the key.
  Item("Garbage",
       "[config]\nWeapondmg=abc\naccuracy=1e999\nmagazineshots=-5\nmaxmagazines=12x\nprize=nan\n"
       "magazineprize=\nsleep=3.5\nreloadsleep=99999999999\n",
       false, false);
  // Bare has no config and a model file that is not a model.
  std::filesystem::create_directories(dir / "data/weapons/Bare");
  WriteFile(dir / "data/weapons/Bare/weapon.3ds", "not a model at all");
  ClearMessageBoxes();
  delete Weapons;
  Weapons = new TWeapons(true);

  ASSERT_EQ(Weapons->Pistols.size(), 5u);
  ASSERT_EQ(Weapons->Rifles.size(), 5u);
  ASSERT_EQ(Weapons->Equips.size(), 5u);
  const TWeapon& good = *Weapons->Pistols[0];
  EXPECT_EQ(good.Damage, 7.5f);
  EXPECT_EQ(good.Prize, 32);
  EXPECT_EQ(good.Sleep, 90);
  EXPECT_EQ(good.MagazineShots, 30);  // missing key
  EXPECT_NE(good.Mesh, nullptr);
  EXPECT_NE(good.Texture, 0u);

  // An item from a folder that does not exist has every default, so the broken items are compared
  // to it instead of to written numbers; indexes 1 to 4 are Garbage, Bare and the two "default"
  // places.
  const TWeapon defaults("nowhere", false);
  for (int i : {1, 2, 3, 4}) {
    const TWeapon& w = *Weapons->Pistols[i];
    SCOPED_TRACE(w.FolderName);
    EXPECT_EQ(w.Damage, defaults.Damage);
    EXPECT_EQ(w.Accuracy, defaults.Accuracy);
    EXPECT_EQ(w.Prize, defaults.Prize);
    EXPECT_EQ(w.MagazineShots, defaults.MagazineShots);
    EXPECT_EQ(w.MaxMagazines, defaults.MaxMagazines);
    EXPECT_EQ(w.MagazinePrize, defaults.MagazinePrize);
    EXPECT_EQ(w.Sleep, defaults.Sleep);
    EXPECT_EQ(w.ReloadSleep, defaults.ReloadSleep);
    EXPECT_EQ(w.Description, kDefaultDescription);
    EXPECT_EQ(w.Texture, 0u);
  }
  // Garbage was given no model file, so it has no mesh.
  EXPECT_EQ(Weapons->Pistols[1]->Mesh, nullptr);
  EXPECT_EQ(Weapons->Pistols[3]->FolderName, "default");
  EXPECT_EQ(Weapons->Rifles[0]->FolderName, "default");
  EXPECT_EQ(Weapons->Equips[4]->Prize, 2000);
  EXPECT_EQ(Weapons->Equips[4]->Description, kDefaultDescription);
  // Broken settings are only logged; none reaches a message box.
  EXPECT_TRUE(MessageBoxes().empty());

  const std::string log = LogText();
  // Logged paths use backslashes whatever the platform.
  EXPECT_NE(log.find("Failed to load Weapon: data\\weapons\\Garbage\\"), std::string::npos);
  EXPECT_NE(log.find("Failed to load Weapon: data\\weapons\\default\\"), std::string::npos);
  EXPECT_NE(log.find("No shop picture: data\\weapons\\Garbage\\graphic.jpg"), std::string::npos);
  for (const char* key : {"Weapondmg", "accuracy", "magazineshots", "maxmagazines", "prize", "magazineprize", "sleep",
                          "reloadsleep"})
    EXPECT_NE(log.find("Garbage\\config.ini: \"" + std::string(key) + "\" = "), std::string::npos) << key;
  delete Weapons;
  Weapons = nullptr;
}

// A file's spread figures are taken; missing ones follow its accuracy by
// class; unusable ones take that default and absurd ones are clamped, each with
// a log line naming the file and the key.
TEST_F(WeaponsTest, SpreadFiguresAreCheckedAndDefaultFromAccuracy) {
  OwnWeapons();
  // The keys given are taken as written; spreadair, spreadshot and spreadmax are absent and must
  // follow accuracy 7.
  Item("Tuned", "[config]\naccuracy=7\nspreadstill=0.3\nspreadmove=2.2\nspreadrecovery=9\n", false, false);
  // nan and -1 are unusable and take the default, as does inf for spreadshot; 1e9 and 46 are
  // finite but over 45 and are clamped, and 5000 is clamped to the recovery limit.
  Item("Odd",
       "[config]\naccuracy=7\nspreadstill=nan\nspreadmove=-1\nspreadair=1e9\nspreadshot=inf\nspreadmax=46\n"
       "spreadrecovery=5000\n",
       false, false);
  for (bool rifle : {false, true}) {
    SCOPED_TRACE(rifle);
    // The defaults for one accuracy differ between pistol and rifle, so both classes are checked.
    const TSpread def = SpreadForAccuracy(7, rifle);
    const TWeapon tuned("Tuned", false, rifle);
    EXPECT_EQ(tuned.Spread.Still, 0.3f);
    EXPECT_EQ(tuned.Spread.Move, 2.2f);
    EXPECT_EQ(tuned.Spread.Recovery, 9.0f);
    EXPECT_EQ(tuned.Spread.Air, def.Air);
    EXPECT_EQ(tuned.Spread.PerShot, def.PerShot);
    EXPECT_EQ(tuned.Spread.MaxHeat, def.MaxHeat);

    const TWeapon odd("Odd", false, rifle);
    EXPECT_EQ(odd.Spread.Still, def.Still);
    EXPECT_EQ(odd.Spread.Move, def.Move);
    EXPECT_EQ(odd.Spread.Air, kMaxSpreadDegrees);
    EXPECT_EQ(odd.Spread.PerShot, def.PerShot);
    EXPECT_EQ(odd.Spread.MaxHeat, kMaxSpreadDegrees);
    EXPECT_EQ(odd.Spread.Recovery, kMaxSpreadRecovery);
  }
  EXPECT_EQ(SpreadForAccuracy(7, true).Still, 0) << "a rifle's first shot standing still is exact";
  EXPECT_GT(SpreadForAccuracy(7, false).Still, 0);
  const std::string log = LogText();
  for (const char* key : {"spreadstill", "spreadmove", "spreadair", "spreadshot", "spreadmax", "spreadrecovery"})
    EXPECT_NE(log.find("Odd\\config.ini: \"" + std::string(key) + "\" = "), std::string::npos) << key;
  EXPECT_NE(log.find("\"spreadair\" = \"1e9\" is beyond 45; clamped"), std::string::npos);
  // Every value in Tuned was usable, so its file is never named in the log.
  EXPECT_EQ(log.find("Tuned\\config.ini"), std::string::npos);
}

}  // namespace
