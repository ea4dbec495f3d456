// Dialogs of the runtime: message box, file-open dialog, pop-up menu, halt and
// beep. Each waits for its answer on the calling runtime thread; while one is
// up, the other threads go on.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rt {

namespace button {
constexpr int Ok = 1;
constexpr int Yes = 2;
constexpr int No = 4;
constexpr int Abort = 8;
constexpr int Retry = 16;
constexpr int Ignore = 32;
constexpr int Cancel = 64;
}  // namespace button

enum class Icon { None, Exclamation, Question, Information, Hand };

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  Icon icon = Icon::None;
  int buttons = button::Ok;     // sum of button codes
  int defaultButton = button::Ok;
};

// Shows the message box and returns the code of the button pressed (the
// default button when the box is closed another way).
int message(const MessageBoxRequest& request);

struct FileDialogRequest {
  std::string title;
  std::string fileName;   // proposed name or folder
  std::string filter;     // "description|pattern|description|pattern..."
  int options = 0;
};

// Shows the file-open dialog; true with the chosen file's full path in `chosen`,
// false when the user cancelled.
bool chooseFile(const FileDialogRequest& request, std::string& chosen);

// One item of a pop-up menu parsed from the menu-text syntax: "|" between
// items, "-" alone a separator, "&" the access letter, "~" disabled, a leading
// "-" or "+" an unchecked or checked item.
struct PopupItem {
  std::string text;       // with its "&" access mark
  bool separator = false;
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
  int number = 0;         // 1.. for items, 0 for separators
};
std::vector<PopupItem> parsePopup(std::string_view menuText);

// Shows the pop-up menu at the mouse; the number of the item chosen
// (separators not counted), 0 when it was dismissed.
int popup(std::string_view menuText);

// Shows `text` and ends the program with `exitCode`.
void halt(int exitCode, std::string_view text);

// The warning sound.
void beep();

// The text without the "&" access marks ("&&" stands for one "&").
std::string withoutAccessMark(std::string_view text);

}  // namespace rt
