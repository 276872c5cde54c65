// The password dialog: shown when a server wants a password the player has
// not given, or gave wrong, whether the join began in the Join window, the
// Internet list, --connect or a link. OK joins again with the password, Cancel
// leaves the player in the menu. The field shows stars, and the text is
// cleared whenever the dialog closes, so no window keeps the password.
#include "core/console_sink.h"
#include "core/key_codes.h"
#include "frontend/frontend_hooks.h"
#include "frontend/gui_add.h"
#include "frontend/windows.h"
#include "gui/gui_manager.h"
#include "net/network.h"
#include "net/secret_proof.h"

namespace {

// What the dialog's caption shows of the server; a longer name is cut.
constexpr size_t kCaptionServer = 30;

TEdit* PasswordEdit() {
  TWindow* w = Win(PasswordWindow);
  return w && !w->Edits.empty() ? w->Edits[0].get() : nullptr;
}

void Say(const std::string& text) {
  TWindow* w = Win(PasswordWindow);
  if (w && !w->Texts.empty()) w->Texts[0]->SetText(text);
}

void ClosePasswordDialog() {
  if (TEdit* edit = PasswordEdit()) {
    edit->Text.clear();
    edit->Caret = 0;
  }
  HideWindow(PasswordWindow);
}

void SendPassword() {
  TEdit* edit = PasswordEdit();
  if (!edit) return;
  const std::string password = edit->Text;
  // The server would only count a password it can never take as a wrong one.
  if (!ValidPassword(password)) return Say("1 to 24 characters from ! to ~, please.");
  ClosePasswordDialog();
  if (!Network || !Network->Rejoin(password)) ConsolePrint("The server to give the password to is gone.");
}

}  // namespace

void BuildPasswordDialog() {
  LoadChildWindow("data\\GUI\\Password.gui", PasswordWindow, MainWindow);
  TWindow* w = Win(PasswordWindow);
  if (!w || w->Buttons.size() < 2 || w->Texts.empty() || !PasswordEdit()) return;
  TEdit& edit = *PasswordEdit();
  edit.MaxLength = static_cast<int32_t>(kMaxPassword);
  edit.Masked = true;
  w->Buttons[0]->SetOnClick([](int32_t, int32_t, TGUIObject*, int32_t) { SendPassword(); });
  w->Buttons[1]->SetOnClick([](int32_t, int32_t, TGUIObject*, int32_t) { ClosePasswordDialog(); });
  // Enter answers as OK does: the player has just typed the password.
  edit.SetOnKeyDown([](uint16_t key, TGUIObject*) {
    if (key == kKeyReturn || key == kKeyKpEnter) SendPassword();
  });
  w->SetOnHide(ReleaseFocus);
  if (Network) Network->OnPasswordWanted = AskForPassword;
}

void AskForPassword(const std::string& server, bool wrong) {
  TWindow* w = Win(PasswordWindow);
  TEdit* edit = PasswordEdit();
  if (!w || !edit) return;
  Say(wrong ? "Wrong password: try again." : "This server needs a password.");
  w->Caption = "Password for " + server.substr(0, kCaptionServer);
  edit->Text.clear();
  edit->Caret = 0;
  ShowCentred(PasswordWindow);
  // The player types at once, as into the chat.
  GUIManager->SetFocus(edit);
  FrontSetCursorVisible(true);
}
