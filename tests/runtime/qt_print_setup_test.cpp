// The printer-setup dialog sets a printer up and prints nothing, so its
// confirm button says OK.
#include <gtest/gtest.h>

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
