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
#include "data/files.h"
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

// Its field names are resolved when the form loads; a name the file does not
// have stops the program (common/table_names.h). The file's primary key and
// its field (numbered by the form), its ditto copy and the texts messages name
// it and its key by come from the file's row.
struct UpdateFormInstance {
  const char* procedure;          // the window is "<procedure>$QUICKWINDOW"
  const FileRow* fileRow;
  Long (*updateRecord)();         // integrity routines
  Long (*deleteRecord)();
  const char* insertTitle;
  const char* changeTitle;
  const char* windowTitle;
  int width, height;
  const char* helpContext;
  rt::Rect sheet;
  std::vector<FormField> fields;  // first the number field
  rt::Rect ok, cancel, help;
  rt::DataFile& file() const { return fileRow->file; }
};

// The instance's field names resolved (the program stops at a name its file
// does not have): each field's index in the record, in the instance's order,
// and the index of the primary key's field.
struct FormFieldIndexes {
  std::vector<int> fields;
  int number = -1;
};
FormFieldIndexes ResolveFormFields(const UpdateFormInstance& instance);

rt::WindowDef UpdateFormWindow(const UpdateFormInstance& instance, const FormFieldIndexes& resolved);
// The equates of a field's entry and prompt.
std::string EntryEquate(const UpdateFormInstance& instance, const FormField& field);
std::string PromptEquate(const UpdateFormInstance& instance, const FormField& field);

// Runs the form for SharedRequest (the body of UPDATECUSTOMERS and UPDATEPRODUCTS).
void RunUpdateForm(const UpdateFormInstance& instance);
