// ABOUT: shows the text file zentil.txt in the about window: the office's own
// copy in the data folder when there is one, else the copy the program ships
// with. The file is read once per window, a time slice per timer event of a
// progress window (at least 20000 bytes a slice), so the user can stop a long
// load; the lines read so far stay in the list whatever ends the load.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "about/about_window.h"
#include "data/data.h"
#include "about/procedures.h"
#include "common/progress_window.h"
#include "common/standard_message.h"
#include "common/window_procedure.h"
#include "runtime/data_file.h"
#include "runtime/dialog.h"
#include "runtime/queue.h"
#include "runtime/shipped_files.h"
#include "runtime/text_file.h"
#include "runtime/time_slice.h"
#include "runtime/window.h"

namespace {

using AboutLine = rt::Str<255>;

constexpr const char* AboutFileName = "zentil.txt";
constexpr std::int64_t SliceBytes = 20000;

struct AboutState {
  rt::Queue<AboutLine> AboutLines;
  rt::QueueList<AboutLine> listRows{AboutLines, [](AboutLine& line, int) { return rt::FieldRef(line); }};
  rt::Window window{AboutWindowDefinition(listRows)};
  WindowProcedure proc{window, [this] { Refresh(); }, [this] { return asciiBox; }};
  std::string fileName;          // STRING(80)
  std::string lastLoadedName;    // STRING(80)
  rt::TextFile text;
  std::int64_t fileSize = 0;
  std::int64_t bytesRead = 0;
  rt::Byte percent = 0;
  rt::Byte shownPercent = 0;
  int asciiBox = window.number("?ASCIIBOX");
  int closeButton = window.number("?CLOSE");

  void Refresh();
};

// After a slice: the share of the file read so far, redrawn only when the
// whole percent changes, and only the thermometer and its text.
void ShowProgress(AboutState& s, rt::Window& progress) {
  if (s.percent >= 100) return;
  std::int64_t share = s.fileSize > 0 ? s.bytesRead * 100 / s.fileSize : 100;
  s.percent = static_cast<rt::Byte>(share > 100 ? 100 : share);
  if (s.percent == s.shownPercent) return;
  s.shownPercent = s.percent;
  int pctText = progress.number("?PROGRESS:PCTTEXT");
  progress.setText(pctText, PercentCompletedText(s.percent));
  progress.display(progress.number("?PROGRESS:THERMOMETER"));
  progress.display(pctText);
}

// One timer event: lines until at least SliceBytes have been read and the
// event's time slice is used, or the end of the file (any read error ends the
// load like the end of the file).
void ReadSlice(AboutState& s, rt::Window& progress) {
  const rt::TimeSlice slice;
  std::int64_t bytesThisCycle = 0;
  while (bytesThisCycle < SliceBytes || !slice.used()) {
    if (!s.text.next().ok()) {
      s.proc.words.ThisResponse = response::Completed;
      break;
    }
    std::int64_t lineBytes = s.text.bytes();
    bytesThisCycle += lineBytes;
    s.bytesRead += lineBytes;
    s.AboutLines.add(AboutLine(s.text.line()));
  }
  ShowProgress(s, progress);
  if (s.proc.words.ThisResponse == response::Completed) {
    s.proc.words.ThisResponse = response::Cancelled;
    progress.post(rt::event::CloseWindow);
  }
}

// The file the name stands for: the data folder's own, else the shipped copy,
// else the name itself (whose open then fails with the missing-file message).
std::string AboutTextPath(const std::string& name) {
  std::error_code ec;
  if (std::filesystem::exists(name, ec)) return name;
  std::string shipped = rt::shippedFile("zentil/" + name);
  return shipped.empty() ? name : shipped;
}

void Load(AboutState& s) {
  s.AboutLines.clear();
  s.window.enable(s.asciiBox);
  if (rt::Status opened = s.text.open(GLO.ABOUTFILENAME, rt::access::Alone); !opened.ok()) {
    s.window.disable(s.asciiBox);
    StandardMessage(Message::FileLoadError, opened, s.fileName);
    return;
  }
  s.fileSize = s.text.size();
  if (s.fileSize == 0) {
    s.text.close();
    s.window.disable(s.asciiBox);
    StandardMessage(Message::FileLoadEmpty, s.fileName);
    return;
  }

  rt::Window progress(ProgressWindowDefinition("ABOUT$PROGRESSWINDOW", s.shownPercent));
  progress.open();
  s.percent = 0;
  s.bytesRead = 0;
  progress.setTitle("Reading File");
  s.shownPercent = 0;
  progress.setText(progress.number("?PROGRESS:PCTTEXT"), ZeroPercentText);
  progress.setText(progress.number("?PROGRESS:USERSTRING"), "about zentil");
  int cancel = progress.number("?PROGRESS:CANCEL");
  while (progress.accept()) {
    switch (progress.event()) {
      case rt::event::OpenWindow:
        s.text.rewind();
        break;
      case rt::event::Timer:
        ReadSlice(s, progress);
        break;
      default:
        if (progress.accepted() == cancel && StandardMessage(Message::ConfirmStopLoading, s.fileName) == rt::button::Ok)
          progress.post(rt::event::CloseWindow);
        break;
    }
  }
  progress.close();
  s.text.close();
}

// Loads the file the first time the window is refreshed; later refreshes
// (the window gaining focus again) only redisplay.
void AboutState::Refresh() {
  fileName = AboutFileName;
  if (fileName != lastLoadedName) {
    GLO.ABOUTFILENAME = AboutTextPath(fileName);
    Load(*this);
    lastLoadedName = fileName;
  }
  window.display();
}

}  // namespace

void ABOUT() {
  AboutState s;
  s.proc.words = EnterProcedure();
  s.proc.open();
  while (s.window.accept()) {
    s.proc.windowEvent();
    if (s.window.accepted() == s.closeButton) {
      s.proc.words.ThisResponse = response::Cancelled;
      s.window.post(rt::event::CloseWindow);
    }
  }
  s.proc.close();
  s.AboutLines.clear();
}
