// The printer-setup dialog sets a printer up and prints nothing: its confirm
// button says OK, not Qt's "Print", and it offers printers only.
#pragma once
#include <QDialog>
#include <QPrintDialog>

namespace rt::detail {

void confirmSaysOk(QDialog& dialog);

// No "Print to File" entry: a file is no printer device, so the choice could
// not be kept, and the printer in force would print while the user expects a
// file. (A job no printer queue takes is saved as a PDF and its place told.)
void offerPrintersOnly(QPrintDialog& dialog);

}  // namespace rt::detail
