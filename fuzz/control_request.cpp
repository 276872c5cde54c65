// The control socket's request and answer readers on arbitrary bytes: a
// command taken is one line of printable text within the limit, and an
// answer made from a status and lines reads back to them.
#include <string_view>

#include "net/control_socket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TControlRequest request = ParseControlRequest(bytes);
  if (request.Kind == TControlRequest::Command) {
    if (request.Text.empty() || request.Text.size() > kMaxControlCommand || request.Text.size() + 1 != size)
      __builtin_trap();
    for (char ch : request.Text)
      if (static_cast<unsigned char>(ch) < 32 || ch == 127) __builtin_trap();
  }
  if (request.Kind == TControlRequest::Incomplete && (size > kMaxControlCommand || bytes.find('\n') != bytes.npos))
    __builtin_trap();
  if (const std::optional<TControlReply> reply = ParseControlAnswer(bytes)) {
    const std::optional<TControlReply> again = ParseControlAnswer(ControlAnswer(reply->Status, {}) + reply->Text);
    if (!again || again->Status != reply->Status || again->Text != reply->Text) __builtin_trap();
  }
  return 0;
}
