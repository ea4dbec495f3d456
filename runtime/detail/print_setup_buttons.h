// The printer-setup dialog sets a printer up and prints nothing: its confirm
// button says OK, not Qt's "Print".
#pragma once
#include <QDialog>

namespace rt::detail {

void confirmSaysOk(QDialog& dialog);

}  // namespace rt::detail
