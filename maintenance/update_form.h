// The update form: inserts, changes or deletes one record of a data file.
//
// - An insert reserves its record at once: the highest number + 1 is added to
//   the file before the user types anything; OK rewrites that record, and a
//   form closed without saving deletes it again.
// - A change is written only when the record differs from the snapshot taken
//   at the start, through the file's integrity routine, which detects a record
//   changed by another station and shows that station's version.
// - A delete asks for confirmation, deletes and returns without a window.
// - Every save attempt copies the record into the form's ditto copy, from
//   which Ctrl+' recalls the focused entry's field.
//
// One engine serves every form; an UpdateFormInstance row holds what differs.
#pragma once
#include <string>
#include <vector>

#include "data/data.h"
#include "runtime/data_file.h"
#include "runtime/window.h"

// One prompt and its entry, on the form's one tab. The equates are the
// file's prefix and the field's name: "?CUS:COMPANY", "?CUS:COMPANY:PROMPT".
struct FormField {
  const char* prompt;
  const char* field;
  const char* picture;
  rt::Rect promptAt;
  rt::Rect entryAt;
};

struct UpdateFormInstance {
  const char* procedure;          // the window is "<procedure>$QUICKWINDOW"
  rt::DataFile* file;
  const char* primaryKey;
  const char* numberField;        // the primary key's field, numbered by the form
  void* ditto;                    // the ditto copy, a record of the file
  bool* dittoCleared;
  Long (*updateRecord)();         // integrity routines
  Long (*deleteRecord)();
  const char* insertTitle;
  const char* changeTitle;
  const char* keyText;            // names the primary key in the duplicate-key message
  const char* fileText;           // names the file in the read-error message
  const char* windowTitle;
  int width, height;
  const char* helpContext;
  rt::Rect sheet;
  std::vector<FormField> fields;  // first the number field
  rt::Rect ok, cancel, help;
};

rt::WindowDef UpdateFormWindow(const UpdateFormInstance& instance);
// The equates of a field's entry and prompt.
std::string EntryEquate(const UpdateFormInstance& instance, const FormField& field);
std::string PromptEquate(const UpdateFormInstance& instance, const FormField& field);

// Runs the form for SharedRequest (the body of UPDATECUSTOMERS and UPDATEPRODUCTS).
void RunUpdateForm(const UpdateFormInstance& instance);
