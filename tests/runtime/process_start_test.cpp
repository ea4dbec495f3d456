// Starting programs: where a Windows path is looked up, and that arguments
// reach the program as they are, with no shell in between.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <string>

#include "runtime/process.h"

namespace {

// Builds small folder trees for findProgram, which is given the folder beside the executable and
// the search path as arguments. The results therefore do not depend on what is installed on the
// machine.
class ProgramLookupTest : public testing::Test {
 protected:
  // Writes `name` under `folder` (made as needed) with or without the right to run.
  std::string put(const QString& folder, const QString& name, bool runnable = true) {
    QDir(root.path()).mkpath(folder);
    QString path = root.filePath(folder + "/" + name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The lookup tests do not run these files; their name, place and permissions are what counts.
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(runnable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                              : QFile::ReadOwner | QFile::WriteOwner);
    return path.toStdString();
  }
  // Builds a path without creating anything, so dir("nowhere") names a folder that does not exist.
  std::string dir(const char* folder) { return root.filePath(folder).toStdString(); }

  QTemporaryDir root;
};

TEST_F(ProgramLookupTest, WindowsPathIsFoundBesideTheExecutableThenOnPath) {
  const std::string besideFile = put("beside", "faxmng");
  const std::string firstOnPath = put("p1", "faxmng");
  // A second copy further along the path, so that taking the wrong entry would show.
  put("p2", "faxmng");
  const std::string path = dir("p1") + ":" + dir("p2");

  // Drive, folders and ".exe" are dropped, which leaves "faxmng" to look for. The lines below get
  // the same file from capitals, from a drive without a backslash and from a bare name.
  EXPECT_EQ(rt::findProgram("C:\\Winfax\\faxmng.exe", dir("beside"), path), besideFile);
  EXPECT_EQ(rt::findProgram("C:\\Winfax\\faxmng.exe", dir("nowhere"), path), firstOnPath);
  EXPECT_EQ(rt::findProgram("C:\\WINFAX\\FAXMNG.EXE", dir("nowhere"), path), firstOnPath);
  EXPECT_EQ(rt::findProgram("C:faxmng.exe", dir("nowhere"), path), firstOnPath);
  EXPECT_EQ(rt::findProgram("faxmng", dir("nowhere"), path), firstOnPath);
  EXPECT_EQ(rt::findProgram("C:\\Winfax\\other.exe", dir("beside"), path), "");
  // A path that ends in a backslash has no file name, so there is nothing to look for.
  EXPECT_EQ(rt::findProgram("C:\\Winfax\\", dir("beside"), path), "");
}

TEST_F(ProgramLookupTest, OnlyRunnableFilesCount) {
  // A file that may not run must not end the search: the copy in p1 is still found, and with an
  // empty path the result is empty.
  put("beside", "faxmng", false);
  const std::string runnable = put("p1", "faxmng");
  EXPECT_EQ(rt::findProgram("C:\\Winfax\\faxmng.exe", dir("beside"), dir("p1")), runnable);
  EXPECT_EQ(rt::findProgram("C:\\Winfax\\faxmng.exe", dir("beside"), ""), "");
}

TEST_F(ProgramLookupTest, EmptyPathEntriesDoNotMeanTheCurrentFolder) {
  put("data", "faxmng");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root.filePath("data")));
  // "::" is made of empty entries, which a Unix shell reads as the current folder. That folder
  // holds a runnable faxmng here, so such a reading would find it.
  std::string found = rt::findProgram("C:\\Winfax\\faxmng.exe", dir("nowhere"), "::");
  // The current folder belongs to the whole process, so it is put back before the check.
  QDir::setCurrent(before);
  EXPECT_EQ(found, "");
}

TEST_F(ProgramLookupTest, ALinuxPathIsTakenAsItStands) {
  const std::string file = put("bin", "tool");
  // A file of the same name beside the executable must not win over the full path.
  put("beside", "tool");
  EXPECT_EQ(rt::findProgram(file, dir("beside"), ""), file);
  EXPECT_EQ(rt::findProgram(dir("bin") + "/missing", dir("beside"), ""), "");
}

// startProgram can return before the program has done its work, so the result is polled every 20
// ms. When the file is expected to stay away, the whole of `ms` is spent.
bool waitForFile(const QString& path, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(path) && clock.elapsed() < ms) QThread::msleep(20);
  return QFile::exists(path);
}

TEST(StartProgramTest, EachArgumentArrivesWholeAndUninterpreted) {
  QTemporaryDir folder;
  // Quotes, a semicolon, a command substitution, a line break and a star would each change or
  // split the name in a shell. A single file with exactly this name shows that none of them was
  // interpreted.
  const QString name = QStringLiteral("a \"quoted\" name; $(touch x) 'and'\nsecond line*");
  rt::Status s = rt::startProgram("C:\\Windows\\touch.exe", {folder.filePath(name).toStdString()});
  ASSERT_TRUE(s.ok()) << s.text;
  EXPECT_TRUE(rt::lastError().ok());
  ASSERT_TRUE(waitForFile(folder.filePath(name)));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{name});
}

TEST(StartProgramTest, AFileOfShellTextIsNotRunByAShell) {
  QTemporaryDir folder;
  const QString script = folder.filePath(QStringLiteral("notaprogram"));
  const QString marker = folder.filePath(QStringLiteral("ran"));
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Without a "#!" line the system refuses to execute the file. Some ways of starting programs
  // then hand it to a shell, which would create the marker.
  f.write(("touch '" + marker + "'\n").toUtf8());
  f.close();
  // The right to run gets the file past the lookup, so the error is ProgramNotStarted and not
  // FileMissing.
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  rt::Status s = rt::startProgram(script.toStdString());
  EXPECT_EQ(s.code, rt::err::ProgramNotStarted) << s.text;
  EXPECT_FALSE(waitForFile(marker, 500));
}

TEST(StartProgramTest, MissingProgramIsReported) {
  rt::Status s = rt::startProgram("C:\\Winfax\\no-such-program-here.exe");
  EXPECT_EQ(s.code, rt::err::FileMissing);
  EXPECT_NE(s.text.find("no-such-program-here"), std::string::npos);
  EXPECT_EQ(rt::lastError().code, rt::err::FileMissing);
}

}  // namespace
