// The update form procedure: preparation (reserving a new record, or
// confirming and deleting), the event loop, saving, recalling a field from the
// ditto copy, the close check and the return step.
#include "maintenance/update_form.h"

#include <cstring>

#include "data/files.h"
#include "common/standard_message.h"
#include "common/window_procedure.h"
#include "maintenance/paging_fields.h"
#include "runtime/dialog.h"

namespace {

constexpr int AddAttemptsBeforeAsking = 3;

struct FormState {
  explicit FormState(const UpdateFormInstance& row)
      : instance(row),
        resolved(ResolveFormFields(row)),
        RecordSnapshot(row.file().desc().recordSize, 0),
        window(UpdateFormWindow(row, resolved)) {
    for (const FormField& field : row.fields) entries.push_back(window.number(EntryEquate(row, field)));
  }

  const UpdateFormInstance& instance;
  const FormFieldIndexes resolved;
  std::string FormTitle;
  std::vector<unsigned char> RecordSnapshot;
  Long newNumber = 0;
  Long addAttempts = 0;
  bool recordChanged = false;
  Long updateResult = 0;
  bool reserved = false;          // the reserved record is in the file and still ours
  Long reservedNumber = 0;
  rt::Window window;
  std::vector<int> entries;       // each field's entry, in the instance's order
  // The prompt of the number entry: selecting it focuses the entry.
  int numberPrompt = window.number(PromptEquate(instance, instance.fields.front()));
  // Its refresh: the controls show the buffer.
  WindowProcedure proc{window, [this] { window.display(); }, [this] { return numberPrompt; }};

  rt::DataFile& file() { return instance.file(); }
  const rt::FileDesc& desc() { return instance.file().desc(); }
  void* buffer() { return instance.file().record(); }
  const char* primaryKey() { return instance.fileRow->primaryKey; }
  rt::FieldRef numberField() { return desc().field(buffer(), resolved.number); }
};

void TakeSnapshot(FormState& f) { std::memcpy(f.RecordSnapshot.data(), f.buffer(), f.RecordSnapshot.size()); }
void RestoreSnapshot(FormState& f) { std::memcpy(f.buffer(), f.RecordSnapshot.data(), f.RecordSnapshot.size()); }

void Refresh(FormState& f) { f.proc.refresh(); }

// Numbers a new record (highest + 1) and adds it with the caller's values.
// A failed add reads the highest number again, so that a number another
// station took meanwhile is skipped.
void ReserveNewRecord(FormState& f) {
  f.addAttempts = 0;
  for (;;) {
    f.file().setOrder(f.primaryKey());
    rt::Status highest = f.file().previous();
    if (highest.ok()) {
      f.newNumber = static_cast<Long>(f.numberField().number()) + 1;
    } else if (highest.code == rt::err::NoRecord) {
      f.newNumber = 1;
    } else {
      StandardMessage(Message::RecordRetrievalError, highest, f.instance.fileRow->name);
      f.window.post(rt::event::CloseWindow);
      return;
    }
    RestoreSnapshot(f);
    f.numberField().setNumber(f.newNumber);
    TakeSnapshot(f);
    rt::Status added = f.file().add();
    if (added.ok()) {
      f.reserved = true;
      f.reservedNumber = f.newNumber;
      return;
    }
    if (++f.addAttempts == AddAttemptsBeforeAsking) {
      if (StandardMessage(Message::AutoIncrementError, added) != rt::button::Retry) {
        f.proc.words.ThisResponse = response::Cancelled;
        return;
      }
      f.addAttempts = 0;
    }
  }
}

void ConfirmAndDelete(FormState& f) {
  if (StandardMessage(Message::ConfirmDelete) != rt::button::Ok) return;
  for (;;) {
    f.proc.words.ThisResponse = response::Cancelled;
    rt::setCursor(rt::Cursor::Busy);
    Long result = f.instance.deleteRecord();
    rt::setCursor(rt::Cursor::Normal);
    if (result == 0) {
      f.proc.words.ThisResponse = response::Completed;
      return;
    }
    if (StandardMessage(Message::DeleteUpdateError) != rt::button::Yes) return;
  }
}

// False when the form ends here, without (or before) its window.
bool Prepare(FormState& f) {
  f.proc.hold(f.file());
  TakeSnapshot(f);
  if (f.proc.words.ThisRequest == request::Insert) {
    f.proc.words.ThisResponse = response::Completed;
    // The add may wait for another station that holds the file to write.
    rt::setCursor(rt::Cursor::Busy);
    ReserveNewRecord(f);
    rt::setCursor(rt::Cursor::Normal);
    if (f.proc.words.ThisResponse == response::Cancelled) return false;
    f.proc.words.ThisResponse = response::Cancelled;
  }
  if (f.proc.words.ThisRequest == request::Delete) {
    ConfirmAndDelete(f);
    return false;
  }
  f.proc.open(WindowProcedure::Sizing::Resizable);
  for (int entry : f.entries) f.window.alert(entry, rt::key::CtrlQuote);
  return true;
}

void SaveInsert(FormState& f) {
  // As a change's save: the write may wait for another station.
  rt::setCursor(rt::Cursor::Busy);
  rt::Status s = f.file().put();
  rt::setCursor(rt::Cursor::Normal);
  if (s.ok()) {
    f.proc.words.ThisResponse = response::Completed;
    f.window.post(rt::event::CloseWindow);
    return;
  }
  if (s.code == rt::err::DuplicateKey && f.file().duplicate(f.primaryKey())) {
    StandardMessage(Message::DuplicateKeyError, f.instance.fileRow->primaryKeyText);
  } else {
    StandardMessage(Message::RecordInsertError, s);
  }
  f.window.select(f.numberPrompt);
  f.window.cycle();
}

void SaveChange(FormState& f) {
  for (;;) {
    f.proc.words.ThisResponse = response::Cancelled;
    rt::setCursor(rt::Cursor::Busy);
    f.recordChanged = !SameRecord(f.desc(), f.buffer(), f.RecordSnapshot.data());
    f.updateResult = f.recordChanged ? f.instance.updateRecord() : 0;
    rt::setCursor(rt::Cursor::Normal);
    if (f.updateResult == 0) {
      f.proc.words.ThisResponse = response::Completed;
      f.window.post(rt::event::CloseWindow);
      return;
    }
    if (f.updateResult == 1) {
      Long answer = StandardMessage(Message::RecordUpdateError);
      if (answer == rt::button::Yes) continue;
      if (answer == rt::button::No) {
        f.window.post(rt::event::CloseWindow);
        return;
      }
    }
    // Cancelled, or the other station's version is shown now: the form stays.
    f.window.display();
    f.window.select(f.numberPrompt);
    return;
  }
}

void Save(FormState& f) {
  std::memcpy(f.instance.fileRow->ditto.record(), f.buffer(), f.desc().recordSize);
  if (f.proc.words.ThisRequest == request::Insert)
    SaveInsert(f);
  else if (f.proc.words.ThisRequest == request::Change)
    SaveChange(f);
}

// Ctrl+': the focused entry's field as the last save attempt of this form had it.
void RecallField(FormState& f) {
  for (std::size_t k = 0; k < f.entries.size(); ++k) {
    if (f.entries[k] != f.window.focus()) continue;
    const int i = f.resolved.fields[k];
    CopyField(f.desc().field(f.instance.fileRow->ditto.record(), i), f.desc().field(f.buffer(), i));
  }
  f.window.display();
}

// Takes out the record reserved under the form's number; a record that is
// gone already, or holds another number by now, is not ours to remove.
rt::Status RemoveByReservedNumber(FormState& f) {
  f.numberField().setNumber(f.reservedNumber);
  f.file().setOrderAt(f.primaryKey());
  rt::Status s = f.file().next();
  if (s.code == rt::err::NoRecord || (s.ok() && f.numberField().number() != f.reservedNumber))
    return rt::Status::success();
  return s.ok() ? f.file().remove() : s;
}

// An insert that was not saved takes its reserved record out again. The
// buffer may show another number by now and the file's current record may
// have moved, so the record is found by the number it was reserved under.
// A record that cannot be taken out (another station holds the file to write
// for longer than a write waits, a full disk, a server gone) is reported as a
// failed delete is, and tried again while the user answers Yes; otherwise it
// stays in the file, and the user knows.
void RemoveReservedRecord(FormState& f) {
  std::vector<unsigned char> shown(f.RecordSnapshot.size());
  std::memcpy(shown.data(), f.buffer(), shown.size());
  for (;;) {
    rt::Status s = RemoveByReservedNumber(f);
    std::memcpy(f.buffer(), shown.data(), shown.size());
    if (s.ok()) break;
    StandardMessage(Message::DeleteOperationError, s, f.instance.fileRow->name);
    if (StandardMessage(Message::DeleteUpdateError) != rt::button::Yes) break;
  }
  f.reserved = false;
}

void CloseCheck(FormState& f) {
  if (f.proc.words.ThisResponse == response::Completed) return;
  if (f.proc.words.EntryRequest == request::Insert && f.reserved) RemoveReservedRecord(f);
}

void WindowEvent(FormState& f) {
  switch (f.window.event()) {
    case rt::event::AlertKey:
      if (rt::keyCode() == rt::key::CtrlQuote) RecallField(f);
      break;
    case rt::event::CloseWindow:
      CloseCheck(f);
      break;
    case rt::event::CloseDown:
      CloseCheck(f);
      break;
    case rt::event::Completed:
      Save(f);
      break;
    default:
      break;
  }
}

void ControlEvent(FormState& f) {
  int control = f.window.field();
  int e = f.window.event();
  if (control == f.window.number("?CURRENTTAB")) {
    if (e == rt::event::Accepted || e == rt::event::NewSelection || e == rt::event::TabChanging ||
        e == rt::event::Selected)
      Refresh(f);
    return;
  }
  if (e != rt::event::Accepted) return;
  if (control == f.window.number("?OK")) {
    f.window.selectAll();   // validates every entry, then the completed event saves
  } else if (control == f.window.number("?CANCEL")) {
    f.proc.words.ThisResponse = response::Cancelled;
    f.window.post(rt::event::CloseWindow);
  }
  // Help: the button's standard action is all.
}

}  // namespace

void RunUpdateForm(const UpdateFormInstance& instance) {
  FormState f(instance);
  instance.fileRow->ditto.clearOnce();
  f.proc.words = EnterProcedure();
  // The title is the window's before it opens, so the window is never shown,
  // nor announced to a screen reader, under the definition's title.
  f.FormTitle = f.proc.words.ThisRequest == request::Insert   ? instance.insertTitle
                : f.proc.words.ThisRequest == request::Change ? instance.changeTitle
                                                         : "";
  if (!f.FormTitle.empty()) f.window.setTitle(f.FormTitle);
  if (Prepare(f)) {
    while (f.window.accept()) {
      f.proc.windowEvent();
      WindowEvent(f);
      ControlEvent(f);
    }
  }
  f.proc.close();
}
