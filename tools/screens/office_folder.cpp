// A fresh office for the screenshots: its data files and its about text.
#include "office_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>

#include "data/files.h"

namespace {

// Runs the generator as a child process and waits up to 60 seconds. waitForFinished is also false
// when the program cannot start, and the exit code is read only after a normal exit because it
// means nothing after a crash.
rt::Status FillWithMadeUpRecords(const std::string& folder, int customers, int products) {
  QProcess datagen;
  datagen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  datagen.start(ZENTIL_DATAGEN, {QString::fromStdString(folder), "--customers", QString::number(customers),
                                 "--products", QString::number(products)});
  if (!datagen.waitForFinished(60000) || datagen.exitStatus() != QProcess::NormalExit || datagen.exitCode() != 0)
    return rt::Status::failure(1, "zentil-datagen did not fill " + folder);
  return rt::Status::success();
}

// The settings of a small office that sends its price list by fax with a
// cover page and a typed message; the attachment is off, so its file and
// button show greyed.
ControlRecord OfficeSettings() {
  ControlRecord r;
  r.USERNAME = "Dana Whitfield";
  r.COMPANYNAME = "Harbor Lane Office Supply";
  r.COMPANYADDRESS = "1200 Harbor Lane, Suite 4";
  r.COMPANYCITY = "Portland";
  r.COMPANYSTATE = "OR";
  r.COMPANYZIP = "97209";
  r.COMPANYPHONE = 5035550142;
  r.COMPANYFAX = 5035550143;
  r.SELCOVERPAGE = 1;
  r.COVERPAGEFILE = "/home/office/fax/covers/standard.cvp";
  r.SELTEXTMESSAGE = 1;
  r.HIGHRES = 1;
  r.SHOWSENDSCREEN = 0;
  r.SELATTACH = 0;
  r.ATTACHFILE = "";
  return r;
}

// The status of add() is held while the file is closed, so a failed add still leaves it closed.
rt::Status WriteSettingsRecord() {
  if (rt::Status s = CONTROL.create(); !s.ok()) return s;
  if (rt::Status s = CONTROL.open(); !s.ok()) return s;
  CONTROL.buffer() = OfficeSettings();
  rt::Status s = CONTROL.add();
  CONTROL.close();
  return s;
}

}  // namespace

rt::Status MakeOfficeFolder(OfficeFolder& office, int customers, int products) {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/zentil-screens-XXXXXX";
  if (!mkdtemp(pattern)) return rt::Status::failure(1, "cannot make a temporary folder");
  // Set at once, so the caller can remove the folder when a later step fails.
  office.path = pattern;
  if (rt::Status s = FillWithMadeUpRecords(office.path, customers, products); !s.ok()) return s;
  std::error_code failed;
  // The copy below writes zentil.txt by relative name, so the folder must be entered first.
  std::filesystem::current_path(office.path, failed);
  if (failed) return rt::Status::failure(1, "cannot enter " + office.path);
  std::filesystem::copy_file(ZENTIL_ABOUT_TEXT, "zentil.txt", failed);
  if (failed) return rt::Status::failure(1, std::string("cannot copy ") + ZENTIL_ABOUT_TEXT);
  return WriteSettingsRecord();
}

void RemoveOfficeFolder(const OfficeFolder& office) {
  // An empty path means no folder was ever made.
  if (office.path.empty()) return;
  std::error_code ignored;
  // Step out first, so the process is not left standing in a deleted folder.
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(office.path, ignored);
}
