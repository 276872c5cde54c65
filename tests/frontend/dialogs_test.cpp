// The main menu's dialogs: what New Game and Join Game accept and refuse, and
// what they start; the linked port fields; the level-switch confirmation; the
// password dialog.
#include "front_fixture.h"
#include "screen_picture.h"
#include "core/key_codes.h"
#include "game/ki.h"
#include "net/server_query.h"

#include <numeric>

namespace {
// One New Game attempt: Port0 to Password fill the dialog's edits 0 to 9 in order, and an empty
// Error means the attempt must start a server; rows that give only nine strings keep a round time
// of 180, a join time of 15 and no password.
struct TNewGameCase {
  std::string Map, Port0, Port1, Players, Name, Gold, Server, Bots, Error, RoundTime = "180", JoinTime = "15",
      Password = "";
};

class DialogsTest : public FrontTest {
 protected:
  static TWindow& NewGame() { return *Win(NewGameWindow); }
  // Selects the last item whose caption equals map; with no match item 0 is selected and its
  // caption overwritten, so the dialog submits a map name the list does not hold, such as nowhere.
  static void SelectMap(const std::string& map) {
    TCombobox& box = *NewGame().Comboboxes[0];
    box.Selected = 0;
    for (int32_t i = 0; i < box.ItemCount(); ++i)
      if (box.Items[static_cast<size_t>(i)]->Caption == map) box.Selected = i;
    box.Items[static_cast<size_t>(box.Selected)]->Caption = map;  // a map the list does not hold
  }
  // Writes texts[i] straight into edit i, without key events, so linked port fields do not copy
  // each other; edits past the list keep what they held.
  static void Fill(TWindow& w, const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) w.Edits[i]->Text = texts[i];
  }
};

TEST_F(DialogsTest, TheMapListComesFromTheMapsConfiguration) {
  const TCombobox& box = *NewGame().Comboboxes[0];
  std::vector<std::string> captions;
  for (const auto& item : box.Items) captions.push_back(item->Caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"arena", "compound", "depot", "tower"}));
}

// Runs before any test types into the dialog: the field still shows what the
// fresh configuration gave it.
TEST_F(DialogsTest, TheBotsFieldOffersTheLastChoiceAndStartsThatManyBotsOnceTheServerRuns) {
  TEdit& bots = *NewGame().Edits[6];
  EXPECT_EQ(bots.Text, "3");
  EXPECT_EQ(NewGame().Edits[7]->Text, "180");  // the round time limit offered
  MakeCharacters();
  // The dialog reaches the bots through the global KI pointer, which is cleared at the end so it
  // does not point at this local object afterwards.
  TKI ki(Characters);
  KI = &ki;
  SelectMap("arena");
  const std::string port = std::to_string(FreePort());
  // Seven fields: both ports, 4 players, name, gold, server name and 2 bots; the round time, join
  // time and password keep their earlier texts.
  Fill(NewGame(), {port, port, "4", "Wanderer", "800", "My Server", "2"});
  Click(*NewGame().Buttons[0]);
  EXPECT_TRUE(log->Errors.empty());
  ASSERT_TRUE(Network->IsServer);
  EXPECT_EQ(ki.BotCount(), 2);
  // With no real client, the two connections counted are the bots.
  EXPECT_EQ(Network->Server->ConnectedCount(), 2);
  // One on each side: the host, without a character yet, counts on neither.
  EXPECT_EQ(Characters->At(1)->Team + Characters->At(2)->Team, 1);
  // The choice outlives the run.
  GameVars->Misc->Save();
  // A fresh TMiscConfig read from the same file proves the saved value, not the one in memory.
  EXPECT_EQ(TMiscConfig(GameVars->Misc->FileName).Bots, 2);
  // Fewer slots than bots: refused before anything starts.
  Network->Close();
  ki.KickBots();
  *log = TRecorded{};
  // The bots limit follows the players field minus one: 2 players allow 0 to 1, just as 8 allow 0
  // to 7 in the next test.
  Fill(NewGame(), {port, port, "2", "Wanderer", "800", "My Server", "2"});
  Click(*NewGame().Buttons[0]);
  EXPECT_EQ(log->Errors, std::vector<std::string>{"Bots must be a Number from 0 to 1."});
  EXPECT_FALSE(Network->IsServer);
  EXPECT_EQ(ki.BotCount(), 0);
  KI = nullptr;
}

TEST_F(DialogsTest, NewGameChecksEveryFieldInOrderAndStartsNothingOnAFailure) {
  // A name of 23 characters is taken and one of 24 refused.
  const std::string name23(23, 'n'), name24(24, 'n');
  const std::string badPassword = "The Password must be 1 to 24 characters from ! to ~.";
  // The cases that start a server host on a free port; those refused never host.
  const std::string port = std::to_string(FreePort());
  // Each refused row breaks one field, so exactly that field's message is expected; the last two
  // rows put every field at its other limits, 255 players with 254 bots and a 24-character
  // password at one end, one player, no bots and a 23-character name at the other.
  const TNewGameCase cases[] = {
      {"nowhere", "5000", "5000", "8", "Player", "1000", "Server", "3", "Map konnte nicht gefunden werden: nowhere"},
      {"arena", "5000", "5000", "8", "ab", "1000", "Server", "3", "Your Name must contain at least 3 letters and less than 24."},
      {"arena", "5000", "5000", "8", name24, "1000", "Server", "3", "Your Name must contain at least 3 letters and less than 24."},
      {"arena", "abc", "5000", "8", "abc", "1000", "Server", "3", "UDP Port must be a valid Number."},
      {"arena", "0", "5000", "8", "abc", "1000", "Server", "3", "UDP Port must be a Number from 1 to 65535."},
      {"arena", "65536", "5000", "8", "abc", "1000", "Server", "3", "UDP Port must be a Number from 1 to 65535."},
      {"arena", "5000", "", "8", "abc", "1000", "Server", "3", "TCP Port must be a valid Number."},
      {"arena", "5000", "70000", "8", "abc", "1000", "Server", "3", "TCP Port must be a Number from 1 to 65535."},
      {"arena", "5000", "5000", "eight", "abc", "1000", "Server", "3", "Max. Players must be a valid Number."},
      {"arena", "5000", "5000", "0", "abc", "1000", "Server", "3", "Max. Players must be a Number from 1 to 255."},
      {"arena", "5000", "5000", "256", "abc", "1000", "Server", "3", "Max. Players must be a Number from 1 to 255."},
      {"arena", "5000", "5000", "8", "abc", "1.5", "Server", "3", "Gold per round must be a valid Number."},
      {"arena", "5000", "5000", "8", "abc", "-1", "Server", "3", "Gold per round must be a Number from 0 to 1000000."},
      {"arena", "5000", "5000", "8", "abc", "1000001", "Server", "3", "Gold per round must be a Number from 0 to 1000000."},
      {"arena", "5000", "5000", "8", "abc", "1000", "ab", "3", "The Server Name must contain at least 3 letters."},
      {"arena", "5000", "5000", "8", "abc", "1000", "Server", "x", "Bots must be a valid Number."},
      {"arena", "5000", "5000", "8", "abc", "1000", "Server", "-1", "Bots must be a Number from 0 to 7."},
      {"arena", "5000", "5000", "8", "abc", "1000", "Server", "8", "Bots must be a Number from 0 to 7."},
      {"arena", "5000", "5000", "8", "abc", "1000", "Server", "3", "Round time must be a valid Number.", "soon"},
      {"arena", "5000", "5000", "8", "abc", "1000", "Server", "3", "Round time must be a Number from 0 to 3600.", "-1"},
      {"arena", "5000", "5000", "8", "abc", "1000", "Server", "3", "Round time must be a Number from 0 to 3600.", "3601"},
      {"arena", "5000", "5000", "8", "abc", "1000", "Server", "3", "Join time must be a Number from 0 to 3600.", "180", "-1"},
      {"arena", "5000", "5000", "8", "abc", "1000", "Server", "3", badPassword, "180", "15", "two words"},
      {"arena", "5000", "5000", "8", "abc", "1000", "Server", "3", badPassword, "180", "15", std::string(25, 'p')},
      {"arena", "65535", "1", "255", "abc", "0", "Srv", "254", "", "0", "0", std::string(24, 'p')},
      {"compound", port, port, "1", name23, "1000000", "Server", "0", "", "3600", "3600"},
  };
  for (const TNewGameCase& c : cases) {
    *log = TRecorded{};
    // A server started by the previous row is closed, so IsServer reflects only this row.
    Network->Close();
    SelectMap(c.Map);
    Fill(NewGame(),
         {c.Port0, c.Port1, c.Players, c.Name, c.Gold, c.Server, c.Bots, c.RoundTime, c.JoinTime, c.Password});
    Click(*NewGame().Buttons[0]);
    if (c.Error.empty()) {
      EXPECT_TRUE(log->Errors.empty()) << c.Name << ": " << (log->Errors.empty() ? "" : log->Errors[0]);
      // The map is requested exactly once, and only when every check passed.
      EXPECT_EQ(log->Requested, std::vector<std::string>{c.Map});
      ASSERT_TRUE(Network->IsServer);
      EXPECT_EQ(Network->Server->MaxPlayers, std::stoi(c.Players));
      EXPECT_EQ(Network->Server->GoldPerRound, std::stoi(c.Gold));
      EXPECT_EQ(Network->Server->ServerName, c.Server);
      EXPECT_EQ(Network->Server->RoundTime, std::stoi(c.RoundTime));
      EXPECT_EQ(Network->Server->JoinTime, std::stoi(c.JoinTime));
      EXPECT_EQ(Network->Server->Password, c.Password);
      // Queries tell that a password is wanted, never which.
      const std::string status = EncodeStatusResponse(Network->DescribeStatus(true), "");
      EXPECT_NE(status.find(c.Password.empty() ? "\\needpass\\0" : "\\needpass\\1"), std::string::npos) << status;
      if (!c.Password.empty()) {
        EXPECT_EQ(status.find(c.Password), std::string::npos) << status;
      }
    } else {
      // A refusal shows exactly one error, requests no map and leaves no server running.
      EXPECT_EQ(log->Errors, std::vector<std::string>{c.Error}) << c.Map << " " << c.Name;
      EXPECT_TRUE(log->Requested.empty()) << c.Error;
      EXPECT_FALSE(Network->IsServer) << c.Error;
    }
  }
}

TEST_F(DialogsTest, NewGameHandsTheFirstPortFieldToTheServerAsItsTcpPortAndNamesThePlayer) {
  MakeCharacters();
  SelectMap("arena");
  const uint16_t tcp = FreePort(), udp = FreePort();
  // Edit 0 gets the TCP port and edit 1 the UDP port; Fill sets the texts directly, so the two
  // ports stay different even if the link box is checked.
  Fill(NewGame(), {std::to_string(tcp), std::to_string(udp), "4", "Wanderer", "800", "My Server"});
  NewGame().Checkboxes[1]->Checked = true;
  Click(*NewGame().Buttons[0]);
  ASSERT_TRUE(Network->IsServer);
  EXPECT_EQ(Network->Server->TCPPort, tcp);
  EXPECT_EQ(Network->Server->UDPPort, udp);
  EXPECT_TRUE(Network->Server->FriendlyFire);
  EXPECT_EQ(Characters->LocalCharacter->Name, "Wanderer");
}

TEST_F(DialogsTest, ANewGameOverARunningLevelStartsItsServerOnlyOnceTheSwitchIsConfirmed) {
  // With a level running, Start only requests the map and shows the switch confirmation.
  log->LevelRunning = true;
  SelectMap("arena");
  const std::string port = std::to_string(FreePort());
  Fill(NewGame(), {port, port, "4", "Wanderer", "800", "My Server"});
  Click(*NewGame().Buttons[0]);
  EXPECT_EQ(log->Requested, std::vector<std::string>{"arena"});
  EXPECT_FALSE(Network->IsServer);  // the old level's end would close it again
  // Confirming ends the running level once before the server starts.
  Click(*Win(SwitchLevelWindow)->Buttons[0]);
  EXPECT_EQ(log->EndLevels, 1);
  ASSERT_TRUE(Network->IsServer);
  EXPECT_EQ(Network->Server->ServerName, "My Server");
  // Declined, nothing starts.
  Network->Close();
  // A second Start shows the confirmation again; after Cancel declines it, the OK clicked next
  // must start nothing, so declining drops the pending start.
  Click(*NewGame().Buttons[0]);
  Click(*Win(SwitchLevelWindow)->Buttons[1]);
  Click(*Win(SwitchLevelWindow)->Buttons[0]);
  EXPECT_FALSE(Network->IsServer);
}

TEST_F(DialogsTest, JoinChecksTheUdpPortThenTheTcpPortThenTheName) {
  TWindow& join = *Win(JoinWindow);
  // Each row makes one more field valid than the row before, starting with all three bad, so the
  // error shown proves the order of the checks: UDP port, TCP port, then name.
  struct {
    std::vector<std::string> Fields;  // host, TCP port, UDP port, name
    std::string Error;
  } cases[] = {
      {{"127.0.0.1", "x", "y", "ab"}, "UDP Port must be a valid Number."},
      {{"127.0.0.1", "x", "65536", "ab"}, "UDP Port must be a Number from 1 to 65535."},
      {{"127.0.0.1", "x", "5001", "ab"}, "TCP Port must be a valid Number."},
      {{"127.0.0.1", "0", "5001", "ab"}, "TCP Port must be a Number from 1 to 65535."},
      {{"127.0.0.1", "5000", "5001", "ab"}, "Your Name must contain at least 3 letters."},
      {{"127.0.0.1", "5000", "5001", "abc"}, ""},
  };
  for (const auto& c : cases) {
    *log = TRecorded{};
    Network->Close();
    Fill(join, c.Fields);
    Click(*join.Buttons[0]);
    if (c.Error.empty()) {
      EXPECT_TRUE(log->Errors.empty());
      ASSERT_TRUE(Network->IsClient);
      EXPECT_EQ(Network->Client->Host, "127.0.0.1");
      EXPECT_EQ(Network->Client->TCPPort, 5000);
      EXPECT_EQ(Network->Client->UDPPort, 5001);
      EXPECT_EQ(Network->Client->PlayerName, "abc");
    } else {
      EXPECT_EQ(log->Errors, std::vector<std::string>{c.Error});
      EXPECT_FALSE(Network->IsClient);
    }
  }
}

TEST_F(DialogsTest, LinkedPortFieldsFollowEachKeyOnlyWhileTheBoxIsChecked) {
  TWindow& w = NewGame();
  // Edits 0 and 1 are the port fields and checkbox 0 links them; keys typed in either go to both
  // while it is checked, and only to the focused one after it is cleared.
  w.SetVisible(true);
  w.Edits[0]->Text = w.Edits[1]->Text = "";
  w.Edits[0]->Caret = w.Edits[1]->Caret = 0;
  w.Checkboxes[0]->Checked = true;
  GUIManager->SetFocus(w.Edits[0].get());
  for (uint16_t key : {uint16_t('7'), uint16_t('1')}) {
    GUIManager->KeyDown(key, key);
    GUIManager->KeyUp(key);
    EXPECT_EQ(w.Edits[1]->Text, w.Edits[0]->Text);
  }
  EXPECT_EQ(w.Edits[1]->Text, "71");
  GUIManager->SetFocus(w.Edits[1].get());
  // The caret is moved to the end of 71, so the 2 appends rather than inserts.
  w.Edits[1]->Caret = 2;
  GUIManager->KeyDown('2', '2');
  GUIManager->KeyUp('2');
  EXPECT_EQ(w.Edits[0]->Text, "712");
  w.Checkboxes[0]->Checked = false;
  GUIManager->KeyDown('3', '3');
  GUIManager->KeyUp('3');
  EXPECT_EQ(w.Edits[0]->Text, "712");
  EXPECT_EQ(w.Edits[1]->Text, "7123");
}

TEST_F(DialogsTest, EditsTakeTheLayoutsCharacterAndFallBackToTheKeyTable) {
  TWindow& w = *Win(JoinWindow);
  w.SetVisible(true);
  // Edit 3 of the join window is its name field.
  TEdit& edit = *w.Edits[3];
  edit.Text.clear();
  edit.Caret = 0;
  GUIManager->SetFocus(&edit);
  GUIManager->KeyDown('q', 0xE9);    // an e acute from a French layout
  GUIManager->KeyDown('e', 0x20AC);  // the euro sign: 0x80 in the code page
  GUIManager->KeyDown('z', 'z');     // the layout's own letter, not the German table's swap
  GUIManager->KeyDown('y', 0);       // no character from the layout: the table's
  EXPECT_EQ(edit.Text, "\xE9\x80z" + GUIManager->KeyToChar('y'));
  GUIManager->KeyDown('x', 0x4E2D);  // outside the code page: the table's
  EXPECT_EQ(edit.Text.back(), 'x');
  GUIManager->SetFocus(nullptr);
}

TEST_F(DialogsTest, TheLevelSwitchConfirmationEndsTheLevelThenStartsThePendingOne) {
  // Cancel hides the confirmation without ending the level; OK then ends the level once and starts
  // the pending map.
  GUIAdd->ShowSwitchLevel();
  TWindow& w = *Win(SwitchLevelWindow);
  EXPECT_TRUE(w.Visible);
  EXPECT_EQ(w.X, ScreenCenterX - w.Width / 2);
  Click(*w.Buttons[1]);
  EXPECT_FALSE(w.Visible);
  EXPECT_EQ(log->EndLevels, 0);
  Click(*w.Buttons[0]);
  EXPECT_EQ(log->EndLevels, 1);
  EXPECT_EQ(log->Started, std::vector<std::string>{"compound"});
}

TEST_F(DialogsTest, TheErrorWindowIsCentredAndSizedToItsText) {
  // The window appends its hint to the message, takes the text's width plus 40, a fixed height of
  // 100, and a Y of the screen centre minus half that height.
  GUIAdd->ShowErrorWindow("Map konnte nicht gefunden werden: x", "GUIAdds");
  TWindow& w = *Win(ErrorWindow);
  const TText& text = *w.Texts[0];
  EXPECT_TRUE(w.Visible);
  EXPECT_EQ(text.Text, "Map konnte nicht gefunden werden: x - Look at .log file!");
  EXPECT_GT(text.Width, 300);
  EXPECT_EQ(w.Width, text.Width + 40);
  EXPECT_EQ(w.Height, 100);
  EXPECT_EQ(w.X, ScreenCenterX - w.Width / 2);
  EXPECT_EQ(w.Y, ScreenCenterY - 50);
  EXPECT_EQ(w.Caption, "Error in GUIAdds");
  // A shorter message shrinks it again.
  GUIAdd->ShowErrorWindow("x", "Main");
  EXPECT_EQ(w.Width, w.Texts[0]->Width + 40);
  EXPECT_EQ(w.Caption, "Error in Main");
}

// The error window's message reads at 4.5 : 1 or better against its box:
// the core of its letters (where the frame with the message differs
// from the one without) against the box around them.
TEST_F(DialogsTest, TheErrorWindowsMessageStandsOutFromItsBox) {
  UseStartGLState();
  glClearColor(0, 0, 0, 1);
  GUIAdd->ShowErrorWindow("Connection refused", "UNetwork");
  const TWindow& w = *Win(ErrorWindow);
  TText& text = *w.Texts[0];
  const std::string message = text.Text;
  // The box is drawn once with the message and once without it, then the text is put back.
  const TPicture with = DrawPicture([] { GUIAdd->Draw(); });
  text.Text = "";
  const TPicture without = DrawPicture([] { GUIAdd->Draw(); });
  text.Text = message;
  std::vector<double> box, ink;
  // The text's rectangle in screen coordinates: the window's position plus the text's offset.
  for (int y = w.Y + text.Y; y < w.Y + text.Y + text.Height; ++y)
    for (int x = w.X + text.X; x < w.X + text.X + text.Width; ++x) {
      box.push_back(Luminance(without.At(x, y)));
      // A pixel counts as ink when its luminance differs by more than 0.02 from the same pixel
      // without the text.
      if (std::abs(Luminance(with.At(x, y)) - box.back()) > 0.02) ink.push_back(Luminance(with.At(x, y)));
    }
  ASSERT_GT(ink.size(), 50u) << "the message is drawn";
  std::sort(box.begin(), box.end());
  // The median luminance of the box without text is its tone.
  const double tone = box[box.size() / 2];
  // The glyphs' cores (the quarter of their pixels farthest from the box's
  // middle tone, light or dark) against that tone.
  std::sort(ink.begin(), ink.end(), [tone](double a, double b) { return std::abs(a - tone) > std::abs(b - tone); });
  // Averages the farthest quarter, e.g. 200 ink pixels give the mean of the 50 most distant; more
  // than 50 ink pixels keeps that quarter at 12 or more, so the division never meets zero.
  const double core = std::accumulate(ink.begin(), ink.begin() + ink.size() / 4, 0.0) / (ink.size() / 4);
  const double contrast = Contrast(core, tone);
  std::printf("error window: contrast %.2f\n", contrast);
  EXPECT_GE(contrast, 4.5);
  HideWindow(ErrorWindow);
}

TEST_F(DialogsTest, ExitAsksFirstAndQuitsOnConfirmation) {
  TWindow& main = *Win(MainWindow);
  // Text 4 of the main menu is its exit entry, which opens the exit confirmation.
  Click(*main.Texts[4]);
  TWindow& exit = *Win(ExitWindow);
  EXPECT_TRUE(exit.Visible);
  // Button 1 closes the confirmation without quitting; button 0 sets QuitFlag to -1.
  Click(*exit.Buttons[1]);
  EXPECT_FALSE(exit.Visible);
  EXPECT_NE(QuitFlag, -1);
  Click(*exit.Buttons[0]);
  EXPECT_EQ(QuitFlag, -1);
  // QuitFlag is reset so the quit request does not carry into the tests after.
  QuitFlag = 0;
}

TEST_F(DialogsTest, ThePasswordDialogShowsStarsTakesOnlyAUsablePasswordAndKeepsNoneOnceClosed) {
  TWindow& w = *Win(PasswordWindow);
  TEdit& field = *w.Edits[0];
  // The second argument false gives the first prompt; true, as further down, gives the
  // wrong-password one.
  AskForPassword("127.0.0.1:5020", false);
  ASSERT_TRUE(w.Visible);
  EXPECT_EQ(w.Texts[0]->Text, "This server needs a password.");
  EXPECT_TRUE(field.Masked);
  EXPECT_EQ(GUIManager->FocusedObject, &field);
  // Thirty keys are typed, but the field keeps only 24 characters.
  for (char ch : std::string(30, 'x')) field.HandleKey(std::string(1, ch), 0);
  EXPECT_EQ(field.Text.size(), 24u);
  // One the server could never take stays here, with the rule.
  field.Text = "two words";
  Click(*w.Buttons[0]);
  EXPECT_TRUE(w.Visible);
  EXPECT_EQ(w.Texts[0]->Text, "1 to 24 characters from ! to ~, please.");
  Click(*w.Buttons[1]);
  EXPECT_FALSE(w.Visible);
  EXPECT_EQ(field.Text, "");

  AskForPassword("127.0.0.1:5020", true);
  EXPECT_EQ(w.Texts[0]->Text, "Wrong password: try again.");
  field.Text = "p4ss";
  GUIManager->KeyDown(kKeyReturn, '\r');  // Enter answers as OK; nothing to join again here: no session asked
  EXPECT_FALSE(w.Visible);
  EXPECT_EQ(field.Text, "");
  EXPECT_FALSE(Network->IsClient);
}
}  // namespace
