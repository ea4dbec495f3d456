// VIEWUSERINFO: edits the one settings record of CONTROL. It looks the record
// up itself, inserts it when the file holds none and changes it otherwise;
// it remembers the last completed values for the recall key (Ctrl+') and the
// place it was first shown for the rest of the run.
#include "maintenance/user_info.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/data.h"
#include "data/files.h"
#include "maintenance/procedures.h"
#include "common/standard_message.h"
#include "common/table_names.h"
#include "common/window_procedure.h"
#include "maintenance/integrity.h"
#include "maintenance/user_info_window.h"
#include "runtime/dialog.h"
#include "runtime/window.h"

KeptWindowPosition UserInfoWindowPosition;

namespace {

// A check box and the three controls it governs.
struct CheckBoxDependents {
  const char* box;
  std::array<const char*, 3> dependents;
};
const CheckBoxDependents checkBoxDependents[] = {
    {"?CON:SELCOVERPAGE", {"?CON:COVERPAGEFILE", "?LOOKUPFILE", "?CON:COVERPAGEFILE:PROMPT"}},
    {"?GLO:SELATTACH", {"?CON:ATTACHFILE", "?LOOKUPFILE:2", "?CON:ATTACHFILE:PROMPT"}},
};
const char* const checkBoxes[] = {"?CON:SELCOVERPAGE", "?CON:SELTEXTMESSAGE", "?GLO:SELATTACH", "?CON:HIGHRES",
                                  "?CON:SHOWSENDSCREEN"};

// The "..." buttons and the file field each fills.
struct FileLookup {
  const char* button;
  const char* field;
  const char* filter;
};
const FileLookup fileLookups[] = {
    {"?LOOKUPFILE", "?CON:COVERPAGEFILE", "Cover pages|*.ps *.cvp|All files|*"},
    {"?LOOKUPFILE:2", "?CON:ATTACHFILE", "Winfax Attachments|*.FXS"},
};
constexpr const char* FileLookupTitle = "Choose a File";
constexpr int FileDialogOptions = 2;

// The controls whose field Ctrl+' brings back from ControlDitto: every entry
// and check box but "Send Attachment".
const char* const recallControls[] = {
    "?CON:USERNAME",     "?CON:COMPANYNAME",  "?CON:COMPANYADDRESS", "?CON:COMPANYCITY", "?CON:COMPANYSTATE",
    "?CON:COMPANYZIP",   "?CON:COMPANYPHONE", "?CON:COMPANYFAX",     "?CON:SELCOVERPAGE", "?CON:COVERPAGEFILE",
    "?CON:SELTEXTMESSAGE", "?CON:ATTACHFILE", "?CON:HIGHRES",        "?CON:SHOWSENDSCREEN"};

constexpr const char* Table = "VIEWUSERINFO";

// The tables above resolved once on the form's window.
struct ResolvedControls {
  struct Governed {
    int box;
    std::array<int, 3> dependents;
  };
  struct Lookup {
    int button, field;
    const char* filter;
  };
  std::vector<Governed> governed;
  std::vector<int> boxes;
  std::vector<Lookup> lookups;
  std::vector<int> recall;

  explicit ResolvedControls(const rt::Window& w) {
    for (const auto& d : checkBoxDependents) {
      Governed g{ControlOf(w, Table, d.box), {}};
      for (std::size_t i = 0; i < d.dependents.size(); ++i) g.dependents[i] = ControlOf(w, Table, d.dependents[i]);
      governed.push_back(g);
    }
    for (const char* box : checkBoxes) boxes.push_back(ControlOf(w, Table, box));
    for (const auto& l : fileLookups)
      lookups.push_back({ControlOf(w, Table, l.button), ControlOf(w, Table, l.field), l.filter});
    for (const char* equate : recallControls) recall.push_back(ControlOf(w, Table, equate));
  }
};

struct FormState {
  ControlRecord& CON = CONTROL.buffer();
  ControlRecord savedCopy;
  rt::Window window{UserInfoWindowDefinition(CON)};
  bool closeAgreed = false;
  int userNamePrompt = window.number("?CON:USERNAME:PROMPT");
  int sheet = window.number("?SHEET1");
  int ok = window.number("?OK");
  int cancel = window.number("?CANCEL");
  ResolvedControls controls{window};
  WindowProcedure proc{window, [this] { window.display(); }, [this] { return userNamePrompt; }};
};

bool IsOneOf(int number, const std::vector<int>& controls) {
  return std::ranges::find(controls, number) != controls.end();
}

void Refresh(FormState& f) { f.proc.refresh(); }

// A check box's field follows the box; a box with dependents shows them,
// enabled while it is checked.
void ApplyCheckBox(FormState& f, int box) {
  rt::Control* c = f.window.control(box);
  if (!c) return;
  c->use.setNumber(c->checked ? 1 : 0);
  for (const auto& d : f.controls.governed) {
    if (d.box != box) continue;
    for (int dependent : d.dependents) {
      f.window.unhide(dependent);
      f.window.enable(dependent, c->checked);
    }
  }
}

// The file-open dialog for a file field. The whole path chosen goes into the
// field; a path too long for it is refused with the warning beep rather than
// stored cut short, and a cancelled dialog changes nothing.
void LookupFile(FormState& f, const ResolvedControls::Lookup& lookup) {
  rt::FieldRef field = f.window.control(lookup.field)->use;
  rt::FileDialogRequest request{.title = FileLookupTitle, .fileName = field.text(), .filter = lookup.filter,
                                .options = FileDialogOptions};
  std::string chosen;
  if (!rt::chooseFile(request, chosen)) return;
  if (chosen.size() > static_cast<std::size_t>(field.size)) {
    rt::beep();
    return;
  }
  field.setText(chosen);
  Refresh(f);
}

void OK(FormState& f) {
  if (f.proc.words.EntryRequest == request::Insert || f.proc.words.EntryRequest == request::Change)
    f.window.selectAll();
  else
    f.window.post(rt::event::Completed);
}

void StayOnForm(FormState& f) {
  f.window.display();
  f.window.select(f.userNamePrompt);
}

void SaveInsert(FormState& f) {
  // As a change's save: the add may wait for another station.
  rt::setCursor(rt::Cursor::Busy);
  rt::Status added = CONTROL.add();
  rt::setCursor(rt::Cursor::Normal);
  if (!added.ok()) {
    StandardMessage(Message::RecordInsertError, added);
    f.window.select(f.userNamePrompt);
    return;
  }
  f.proc.words.ThisResponse = response::Completed;
  f.window.post(rt::event::CloseWindow);
}

void SaveChange(FormState& f) {
  for (;;) {
    f.proc.words.ThisResponse = response::Cancelled;
    rt::setCursor(rt::Cursor::Busy);
    int answer = f.CON == f.savedCopy ? 0 : UpdateControlRecord();
    rt::setCursor(rt::Cursor::Normal);
    if (answer == 0) {
      f.proc.words.ThisResponse = response::Completed;
      f.window.post(rt::event::CloseWindow);
      return;
    }
    if (answer != 1) {
      // Another station changed the record: the form now shows its values.
      StayOnForm(f);
      return;
    }
    switch (StandardMessage(Message::RecordUpdateError)) {
      case rt::button::Yes:
        continue;
      case rt::button::No:
        f.window.post(rt::event::CloseWindow);
        return;
      default:
        StayOnForm(f);
        return;
    }
  }
}

void Save(FormState& f) {
  ControlDitto.record = f.CON;
  if (f.proc.words.ThisRequest == request::Insert)
    SaveInsert(f);
  else
    SaveChange(f);
}

// Whether the window may close now. Unsaved changes are asked about.
bool CloseCheck(FormState& f) {
  if (f.proc.words.ThisResponse == response::Completed) return true;
  if (f.CON == f.savedCopy) return true;
  switch (StandardMessage(Message::SaveChanges)) {
    case rt::button::Yes:
      f.window.post(rt::event::Accepted, f.ok);
      return false;
    case rt::button::No:
      return true;
    default:
      f.window.select(f.userNamePrompt);
      return false;
  }
}

// Ctrl+': the field of the control the key was pressed in comes back from the
// values last completed.
void RecallFromDitto(FormState& f, int number) {
  if (!IsOneOf(number, f.controls.recall)) return;
  rt::Control* c = f.window.control(number);
  const rt::FileDesc& desc = controlFileDesc();
  for (int i = 0; i < static_cast<int>(desc.fields.size()); ++i) {
    rt::FieldRef own = desc.field(&f.CON, i);
    if (own.at != c->use.at) continue;
    rt::FieldRef ditto = desc.field(&ControlDitto.record, i);
    if (own.isNumber())
      own.setNumber(ditto.number());
    else
      own.setText(ditto.text());
  }
  f.window.display(number);
  // A recalled check box governs its dependents as a click would.
  if (c->def->kind == rt::Kind::Check) ApplyCheckBox(f, number);
}

// False when the form ends here, without its window: the settings record
// is there but cannot be read (a value it cannot hold, no right to read it,
// the server gone). Only a file without a record makes the form an insert;
// one that could not be read would get a second, blank settings record.
bool Prepare(FormState& f) {
  f.proc.hold(CONTROL);
  CONTROL.setOrder();
  // Read under watch: a save then notices a change another station made meanwhile.
  CONTROL.watch();
  const rt::Status read = CONTROL.next();
  if (!read.ok() && read.code != rt::err::NoRecord) {
    StandardMessage(Message::RecordRetrievalError, read, ControlRow.name);
    return false;
  }
  f.proc.words.ThisRequest = read.ok() ? request::Change : request::Insert;
  f.savedCopy = f.CON;

  f.proc.open();
  rt::Rect at = f.window.geometry();
  if (UserInfoWindowPosition.set) {
    f.window.setGeometry({UserInfoWindowPosition.x, UserInfoWindowPosition.y, at.w, at.h});
  } else {
    UserInfoWindowPosition = {at.x, at.y, true};
  }
  for (int box : f.controls.boxes) ApplyCheckBox(f, box);
  for (int control : f.controls.recall) f.window.alert(control, rt::key::CtrlQuote);
  return true;
}

void HandleControlEvent(FormState& f) {
  rt::Window& w = f.window;
  int field = w.field();
  if (field == f.sheet && (w.event() == rt::event::Accepted || w.event() == rt::event::NewSelection ||
                           w.event() == rt::event::TabChanging)) {
    Refresh(f);
    return;
  }
  int accepted = w.accepted();
  if (accepted == 0) return;
  if (IsOneOf(accepted, f.controls.boxes)) {
    ApplyCheckBox(f, accepted);
    Refresh(f);
    return;
  }
  for (const auto& lookup : f.controls.lookups)
    if (lookup.button == accepted) LookupFile(f, lookup);
  if (accepted == f.ok) OK(f);
  if (accepted == f.cancel) {
    f.proc.words.ThisResponse = response::Cancelled;
    w.post(rt::event::CloseWindow);
  }
}

}  // namespace

void VIEWUSERINFO() {
  FormState f;
  ControlDitto.clearOnce();
  f.proc.words = EnterProcedure();
  rt::Window& w = f.window;
  if (!Prepare(f)) {
    f.proc.close();
    return;
  }
  while (w.accept()) {
    f.proc.windowEvent();
    switch (w.event()) {
      case rt::event::OpenWindow:
      case rt::event::GainFocus:
      case rt::event::Rejected:
        break;
      case rt::event::CloseWindow:
        f.closeAgreed = CloseCheck(f);
        if (!f.closeAgreed) w.cycle();
        break;
      case rt::event::CloseDown:
        // A close request the check let through comes back as closing down.
        if (!f.closeAgreed && !CloseCheck(f)) w.cycle();
        break;
      case rt::event::AlertKey:
        if (rt::keyCode() == rt::key::CtrlQuote) RecallFromDitto(f, w.field());
        break;
      case rt::event::Completed:
        Save(f);
        break;
      default:
        HandleControlEvent(f);
        break;
    }
  }
  f.proc.close();
}
