// The event handler's window keys in game: Escape, Tab, "b", "m", "c", typing
// into the chat, and the relayout on a resize.
#include "app/event_handler.h"
#include "app/game.h"
#include "core/key_codes.h"
#include "../frontend/front_fixture.h"

namespace {
// Each test gets a fresh game and event handler on top of the front fixture, with the frontend
// hooks routed to that game, a level running, start-up complete and the cursor hidden.
class WindowKeysTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    // FrontendHooks is global, so the copy taken here is put back in TearDown; otherwise later
    // tests would keep lambdas that read a deleted game.
    saved = FrontendHooks;
    Game = new Tgame();
    GameVars->SetDefaults(*Game);
    EventHandler = new TEventHandler();
    // The lambdas capture nothing and read the global Game when called, so they always act on the
    // game this test created.
    FrontendHooks.SetCursorVisible = [](bool v) { Game->SetCursorVisible(v); };
    FrontendHooks.InGame = [] { return Game->InGame; };
    MakeCharacters();
    Game->LevelRunning = Game->InGame = true;
    Game->CursorVisible = false;
    Game->Initialised = true;
  }
  void TearDown() override {
    // Focus is cleared before the handler and game are deleted, so a chat edit focused by one test
    // is not still focused in the next.
    GUIManager->SetFocus(nullptr);
    delete EventHandler;
    EventHandler = nullptr;
    delete Game;
    Game = nullptr;
    FrontendHooks = saved;
    FrontTest::TearDown();
  }
  // A key down carries the symbol in its last field and the key up carries 0 there, the same shape
  // the Tab test sends by hand.
  static void Press(uint16_t symbol) {
    EventHandler->KeyDown(TKeySym{0, symbol, 0, symbol});
    EventHandler->KeyUp(TKeySym{0, symbol, 0, 0});
  }
  TFrontendHooks saved;
};

// B toggles the shop and the cursor together. After B then M, two windows are open, and one Escape
// closes both and hides the cursor without leaving the game. The character window is centred: X =
// ScreenCenterX - Width / 2.
TEST_F(WindowKeysTest, BuyKeyTogglesTheWindowAndTheCursorAndEscapeHidesEveryHudWindow) {
  Press(kKeyB);
  EXPECT_TRUE(Win(BuyWindow)->Visible);
  EXPECT_TRUE(Game->CursorVisible);
  Press(kKeyB);
  EXPECT_FALSE(Win(BuyWindow)->Visible);
  EXPECT_FALSE(Game->CursorVisible);
  Press(kKeyB);
  Press(kKeyM);
  TWindow& choice = *Win(ChooseCharacterWindow);
  EXPECT_TRUE(choice.Visible);
  EXPECT_EQ(choice.X, ScreenCenterX - choice.Width / 2);
  Press(kKeyEscape);
  EXPECT_FALSE(Win(BuyWindow)->Visible);
  EXPECT_FALSE(choice.Visible);
  EXPECT_FALSE(Game->CursorVisible);
  EXPECT_TRUE(Game->InGame);
}

// The scores stay visible only between the Tab down and the Tab up. Text field 3 holds the local
// character's name followed by "\r".
TEST_F(WindowKeysTest, TabShowsTheScoresOnlyWhileHeld) {
  Characters->LocalCharacter->SetName("host");
  EventHandler->KeyDown(TKeySym{0, kKeyTab, 0, 9});
  EXPECT_TRUE(Win(StatisticsWindow)->Visible);
  EXPECT_EQ(Win(StatisticsWindow)->X, ScreenCenterX - Win(StatisticsWindow)->Width / 2);
  EXPECT_EQ(Win(StatisticsWindow)->TextFields[3]->GetText(), "host\r");
  EventHandler->KeyUp(TKeySym{0, kKeyTab, 0, 0});
  EXPECT_FALSE(Win(StatisticsWindow)->Visible);
}

// While the chat edit has focus, b, m and c become text instead of opening windows. Once the chat
// is hidden, B opens the shop again and the typed text stays in the edit.
TEST_F(WindowKeysTest, LettersTypedIntoTheChatStayTextAndOpenNoWindow) {
  Press(kKeyC);
  TWindow& chat = *Win(ChatWindow);
  ASSERT_TRUE(chat.Visible);
  EXPECT_EQ(GUIManager->FocusedObject, chat.Edits[0].get());
  for (uint16_t key : {kKeyB, kKeyM, kKeyC}) Press(key);
  EXPECT_EQ(chat.Edits[0]->Text, "bmc");
  EXPECT_FALSE(Win(BuyWindow)->Visible);
  EXPECT_FALSE(Win(ChooseCharacterWindow)->Visible);
  // Once the chat is gone the keys act again.
  HideWindow(ChatWindow);
  Press(kKeyB);
  EXPECT_TRUE(Win(BuyWindow)->Visible);
  EXPECT_EQ(chat.Edits[0]->Text, "bmc");
}

// Before start-up completes, a resize only sets the scale, 1.5 for 1600 x 900, and the main window
// stays 800 wide. Afterwards the layout is 1600 / 1.5 = 1066.67, kept as 1066. Image 5 sits 70 in
// from that right edge. Going back to 800 x 600 returns scale 1 and width 800.
TEST_F(WindowKeysTest, AResizeRelayoutsOnlyOnceStartUpIsComplete) {
  Game->Initialised = false;
  EventHandler->Resize(1600, 900);  // Auto scale 1.5: a layout of 1066 x 600
  EXPECT_EQ(GUIManager->Scale, 1.5f);
  EXPECT_EQ(Win(MainWindow)->Width, 800);
  Game->Initialised = true;
  EventHandler->Resize(1600, 900);
  EXPECT_EQ(Win(MainWindow)->Width, 1066);
  EXPECT_EQ(Win(IngameForm)->Images[5]->X, 1066 - 70);
  EventHandler->Resize(800, 600);
  EXPECT_EQ(Win(MainWindow)->Width, 800);
  EXPECT_EQ(GUIManager->Scale, 1);
}
}  // namespace
