// The confirm button and the choices of the printer-setup dialog.
#include "runtime/detail/print_setup_buttons.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace rt::detail {

void confirmSaysOk(QDialog& dialog) {
  for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
}

void offerPrintersOnly(QPrintDialog& dialog) { dialog.setOption(QAbstractPrintDialog::PrintToFile, false); }

}  // namespace rt::detail
