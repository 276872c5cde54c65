// The event handler's clock drives the GUI: held keys repeat, carets blink.
#include "app/event_handler.h"
#include "core/platform.h"
#include "../gui/gui_fixture.h"

namespace {

TEST_F(GuiTest, HeldKeysRepeatAfterHalfASecondAndCaretsBlink) {
  uint32_t now = 1000;
  SetTickSource([&] { return now; });
  GUIManager = &gui;
  TEventHandler handler;
  handler.LastCaretBlink = handler.LastKeyRepeat = now;
  TWindow& w = Shown(0, 0, 100, 100);
  TEdit& e = *w.Edits[w.AddEdit(0, 0, 90, 20, "")];
  gui.SetFocus(&e);
  gui.KeyDown('a');  // the press itself, as the handler forwards it
  handler.LastInput = now;
  handler.KeyHeld = true;
  std::string typed;
  for (uint32_t t : {1100u, 1500u, 1501u, 1540u, 1561u, 1600u, 1622u}) {
    now = t;
    handler.Tick();
    typed += std::to_string(e.Text.size()) + " ";
  }
  EXPECT_EQ(typed, "1 1 2 2 3 3 4 ");
  handler.KeyHeld = false;  // released: no more repeats, the caret blinks on its own
  bool caret = gui.CaretVisible;
  now = 1999;
  handler.Tick();
  EXPECT_EQ(gui.CaretVisible, caret);
  now = 2000;
  handler.Tick();
  EXPECT_NE(gui.CaretVisible, caret);
  GUIManager = nullptr;
  SetTickSource(nullptr);
}

}  // namespace

namespace {

// On a screen twice the layout's size the mouse's pixels reach the GUI in the
// layout's units: a click lands on the button drawn under it, and a drag
// moves a window by the units the mouse covered.
TEST_F(GuiTest, TheMouseHitsWhatIsDrawnAtTheUIScale) {
  GUIManager = &gui;
  TEventHandler handler;
  handler.Resize(1600, 1200);  // Auto: twice 800 x 600
  EXPECT_EQ(gui.Scale, 2);
  EXPECT_EQ(gui.ScreenWidth, 800);
  TWindow& w = Shown(100, 100, 300, 200);
  w.Movable = true;
  w.HasCaptionBar = true;  // windows are dragged by their caption
  TButton& b = *w.Buttons[w.AddButton(20, 20, 60, 30, "")];
  int clicks = 0;
  b.SetOnClick([&](int32_t, int32_t, TGUIObject*, int32_t) { ++clicks; });
  // The button covers pixels 240..320 x 240..300; (150, 150) is inside it
  // only where the layout is taken for pixels.
  for (auto [x, y] : {std::pair{150, 150}, std::pair{300, 290}}) {
    handler.MouseMotion(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    handler.MouseDown(1, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    handler.MouseUp(1, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
  }
  EXPECT_EQ(clicks, 1);
  // Dragged by the caption from (600, 220) to (700, 420): 50 and 100 units.
  handler.MouseDown(1, 600, 220);
  handler.MouseMotion(700, 420);
  handler.MouseUp(1, 700, 420);
  EXPECT_EQ(w.X, 150);
  EXPECT_EQ(w.Y, 200);
  handler.Resize(800, 600);  // the screen the other tests expect
  GUIManager = nullptr;
}

}  // namespace
