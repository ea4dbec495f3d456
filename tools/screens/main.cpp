// zentil-screens OUTDIR: pictures of every Zentil window as a user meets
// them. The real program (MAIN) runs under the Qt presenter in a fresh office
// folder with 50 made-up customers, 30 products and a settings record; the
// tour drives it and saves PNG pictures of the frame into OUTDIR, with the
// printed products report as OUTDIR/products-report.pdf. Run it on a display,
// for instance: xvfb-run -a -s "-screen 0 1280x900x24" zentil-screens shots
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/data.h"
#include "app/procedures.h"
#include "office_folder.h"
#include "runtime/printer.h"
#include "runtime/qt/application.h"
#include "runtime/threads.h"
#include "tour.h"

namespace {

// No printer queue has this name, so the report goes to printed/Screens/.
constexpr const char* kPrinterDevice = "Screens";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zentil-screens OUTDIR\n");
    return 2;
  }
  std::error_code failed;
  std::filesystem::create_directories(argv[1], failed);
  const std::string output = std::filesystem::absolute(argv[1], failed).string();
  if (failed) {
    std::fprintf(stderr, "zentil-screens: cannot use %s\n", argv[1]);
    return 1;
  }

  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  OfficeFolder office;
  if (rt::Status s = MakeOfficeFolder(office, 50, 30); !s.ok()) {
    std::fprintf(stderr, "zentil-screens: %s\n", s.text.c_str());
    RemoveOfficeFolder(office);
    return 1;
  }

  InitializeGlobals();
  rt::setPrinterName(kPrinterDevice);
  rt::qt::install();
  rt::beginProgram(MAIN);
  UserSteps user(output);
  const bool walked = RunTour(user, output, kPrinterDevice);
  rt::resetThreads();
  rt::qt::uninstall();
  RemoveOfficeFolder(office);
  if (!walked) std::fprintf(stderr, "zentil-screens: %d steps failed\n", user.failures());
  return walked ? 0 : 1;
}
