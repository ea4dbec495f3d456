// The printer-setup dialog sets a printer up and prints nothing, so its
// confirm button says OK, and it offers no file to print to, which it could
// not keep as the printer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "runtime/detail/print_setup_buttons.h"

TEST(PrintSetup, TheConfirmButtonSaysOk) {
  QPrinter printer;
  QPrintDialog dialog(&printer);
  rt::detail::confirmSaysOk(dialog);
  int confirms = 0;
  for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) {
      EXPECT_EQ(ok->text(), "OK");
      ++confirms;
    }
  EXPECT_EQ(confirms, 1);
}

TEST(PrintSetup, OffersNoFileToPrintTo) {
  QPrinter printer;
  QPrintDialog dialog(&printer);
  rt::detail::offerPrintersOnly(dialog);
  dialog.show();   // the dialog fills its printer list as it is shown
  for (QComboBox* list : dialog.findChildren<QComboBox*>())
    for (int i = 0; i < list->count(); ++i) EXPECT_FALSE(list->itemText(i).contains("File")) << list->itemText(i).toStdString();
  dialog.hide();
}
