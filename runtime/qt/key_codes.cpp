// The mapping of Qt keys onto the runtime's virtual key codes.
#include "runtime/qt/key_codes.h"

#include "runtime/window.h"

namespace rt::qt {
namespace {

// Letters, digits and function keys run consecutively on both sides, so an offset is enough: F5
// gives 0x70 + 4 = 0x74. Other keys are listed singly, and one not listed gives 0.
int virtualKey(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return key::Backspace;
    // Qt reports Shift+Tab as Backtab; both become Tab here, and keyCodeOf adds the Shift.
    case Qt::Key_Tab: case Qt::Key_Backtab: return key::Tab;
    case Qt::Key_Return: case Qt::Key_Enter: return key::Enter;
    case Qt::Key_Escape: return key::Esc;
    case Qt::Key_Space: return key::Space;
    case Qt::Key_PageUp: return key::PgUp;
    case Qt::Key_PageDown: return key::PgDn;
    case Qt::Key_End: return key::End;
    case Qt::Key_Home: return key::Home;
    case Qt::Key_Left: return key::Left;
    case Qt::Key_Up: return key::Up;
    case Qt::Key_Right: return key::Right;
    case Qt::Key_Down: return key::Down;
    case Qt::Key_Insert: return key::Insert;
    case Qt::Key_Delete: return key::Delete;
    // Qt names the shifted character as a key of its own, so both characters of a pair share one
    // code and only the Shift bit tells them apart.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal: case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma: case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period: case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash: case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 0xDE;
    default: return 0;
  }
}

}  // namespace

int keyCodeOf(const QKeyEvent& event) {
  int code = virtualKey(event.key());
  // Leaves before the modifiers are added, so Shift pressed alone gives 0 and not a bare 0x100.
  if (code == 0) return 0;
  const Qt::KeyboardModifiers m = event.modifiers();
  // The sums cannot collide, as the virtual keys stay below 0x100: Ctrl+Shift+A is 0x41 + 0x100 +
  // 0x200 = 0x341.
  if (m & Qt::ShiftModifier) code += key::Shift;
  if (m & Qt::ControlModifier) code += key::Ctrl;
  if (m & Qt::AltModifier) code += key::Alt;
  return code;
}

std::string keyCharOf(const QKeyEvent& event) {
  const QString text = event.text();
  // Keys such as Enter or Esc carry a control character as their text, which is not printable and
  // so counts as none.
  if (text.isEmpty() || !text.at(0).isPrint()) return {};
  // Shift is not tested, since the text already holds the shifted character.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return {};
  return text.toStdString();
}

}  // namespace rt::qt
