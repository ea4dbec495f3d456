// The printer-setup dialog: Qt's print dialog, started on the printer in force;
// the printer chosen in it becomes the program's printer device.
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include "runtime/detail/print_setup_buttons.h"
#include "runtime/printer.h"

namespace rt {

bool printSetupDialog() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
  QPrinter printer;
  printer.setPrinterName(QString::fromStdString(printerName()));
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  detail::confirmSaysOk(dialog);
  detail::offerPrintersOnly(dialog);
  QTimer::singleShot(0, &dialog, [&dialog] { detail::confirmSaysOk(dialog); });   // once it is shown, too
  if (dialog.exec() != QDialog::Accepted) return false;
  // No printer to choose (no print server): the printer in force stays.
  if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) return false;
  setPrinterName(printer.printerName().toStdString());
  return true;
}

}  // namespace rt
