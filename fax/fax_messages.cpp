// Notices of the fax run, through the runtime's message box.
#include "fax/fax_messages.h"

#include "runtime/dialog.h"

void ShowNotice(const std::string& text, NoticeCaption caption) {
  rt::MessageBoxRequest box;
  box.text = text;
  box.caption = caption == NoticeCaption::Notice ? "Notice!" : "";
  box.icon = rt::Icon::None;
  box.buttons = rt::button::Ok;
  box.defaultButton = rt::button::Ok;
  rt::message(box);
}

void ShowErrorNotice(const std::string& text, int code, NoticeCaption caption) {
  ShowNotice(text + std::to_string(code), caption);
}
