// The standard message catalogue.
#include "common/message_catalogue.h"

namespace {

using rt::Icon;
using When = StandardMessageDef::When;
constexpr int Ok = rt::button::Ok, Yes = rt::button::Yes, No = rt::button::No, Retry = rt::button::Retry,
              Cancel = rt::button::Cancel;
constexpr Icon Warn = Icon::Exclamation, Ask = Icon::Question;

const char* const InvalidRequest = "Invalid Request";

const StandardMessageDef catalogue[] = {
    {1, When::Always, "Invalid File", "Error: ({E}) accessing {1}.  Press OK to end this application.", Warn, Ok, Ok,
     "Invalid File!", 0},
    {2, When::Always, "Invalid Key", "{1} key file is invalid.  Do you want to rebuild the key?", Ask, Yes + No, Yes,
     "Invalid Key!", Yes},
    {3, When::Always, "Key Rebuild Error", "Error: ({E}) repairing key for {1}.  Press OK to end this application.",
     Warn, Ok, Ok, "Error Rebuilding Key!", 0},
    {4, When::Always, "File Creation Error", "Error: ({E}) creating {1}.  Press OK to end this application.", Warn, Ok,
     Ok, "File Creation Error!", 0},
    {5, When::Always, "File Creation Error",
     "Error: ({E}) opening created file:{1}.  Press OK to end this application.", Warn, Ok, Ok, "File Creation Error!", 0},
    {6, When::Always, "Procedure not defined", "The Procedure {1} has not been defined.", Warn, Ok, Ok, nullptr, 0},
    {7, When::Always, "", "Unable to read keyed record.  Error: {E}.  Insert Aborted", Warn, Ok, Ok, nullptr, 0},
    {8, When::Always, "Range Error", "The value of {1} must be lower than {2}.", Warn, Ok, Ok, nullptr, 0},
    {9, When::Always, "Range Error", "The value of {1} must be higher than {2}.", Warn, Ok, Ok, nullptr, 0},
    {10, When::Always, "Range Error", "The value of {1} must be between {2}.", Warn, Ok, Ok, nullptr, 0},
    {11, When::Always, "Field Contents Error", "The value for {1} must be found in the {2} file.", Warn, Ok, Ok,
     nullptr, 0},
    {12, When::Always, "Referential Integrity Update Error",
     "This record is referenced from the file {1}.  Linking field(s) have been restricted from change and have been "
     "reset to original values.",
     Warn, Ok, Ok, nullptr, 0},
    {13, When::Always, "Referential Integrity Delete Error",
     "This record is referenced from the file {1}.  This record cannot be deleted while these references exist.", Warn,
     Ok, Ok, nullptr, 0},
    {14, When::Always, "Record Insert Error", "An error was experienced during the update of record.  Error: {E}.", Warn,
     Ok, Ok, nullptr, 0},
    {15, When::ErrorIs0Or89, "Update Operation Error", "This record was changed by another station.", Warn, Ok, Ok,
     nullptr, 0},
    {15, When::Always, "Update Operation Error",
     "An error ({E}) was experienced when attempting to update a record from the file.  Probable Cause: {1}.", Warn, Ok,
     Ok, nullptr, 0},
    {16, When::Always, "Record Update Error",
     "An error was experienced changing this record.  Do you want to try to save again?", Warn, Yes + No + Cancel,
     Cancel, nullptr, 0},
    {17, When::Always, "Delete Operation Error",
     "An error ({E}) was experienced when attempting to delete a record from the file {1}.", Warn, Ok, Ok, nullptr, 0},
    {18, When::Always, "Record Update Error",
     "An error was experienced deleting this record.  Do you want to try to save again?", Warn, Yes + No + Cancel,
     Cancel, nullptr, 0},
    {19, When::Always, InvalidRequest,
     "This procedure was called to insert a record, however inserts are not allowed for this procedure.  Press OK to "
     "return to the calling procedure",
     Warn, Ok, Ok, nullptr, 0},
    {20, When::Always, InvalidRequest,
     "This procedure was called to change a record, however changes are not allowed for this procedure.  Press OK to "
     "return to the calling procedure",
     Warn, Ok, Ok, nullptr, 0},
    {21, When::Always, InvalidRequest,
     "This procedure was called to delete a record, however deletions are not allowed for this procedure.  Press OK "
     "to return to the calling procedure",
     Warn, Ok, Ok, nullptr, 0},
    {22, When::Always, "File Creation Not Allowed",
     "The File {1}was not found, and creation of the file is not allowed.  Press OK to end this application.", Warn,
     Ok, Ok, "File Creation Error!", 0},
    {23, When::Always, "Update Cancelled", "Are you sure you want to cancel?", Ask, Yes + No, No, nullptr, 0},
    {24, When::Always, "Duplicate Key Error", "Adding this record creates a duplicate entry for the key:{1}", Warn, Ok,
     Ok, nullptr, 0},
    {25, When::Always, "Auto Increment Error",
     "Attempts to automatically number this record have failed.  Error: {E}.", Warn, Retry + Cancel, Cancel, nullptr,
     0},
    {26, When::Always, "File Load Error", "{1} File Load Error.  Error: {E}.", Warn, Ok, Ok, nullptr, 0},
    {27, When::Always, "Cancel Request", "Are you certain you want to stop loading {1}?", Ask, Ok + Cancel, Cancel,
     nullptr, 0},
    {28, When::Always, "File Load Error", "{1} File Load Error.  The file you've requested contains no text.", Warn, Ok,
     Ok, nullptr, 0},
    {29, When::FirstIsDown, "End of File Error",
     "The end of the viewed file was encountered.  Do you want to start again from the beginning?", Ask, Yes + No,
     Yes, nullptr, 0},
    {29, When::Always, "Beginning of File Error",
     "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?", Ask,
     Yes + No, Yes, nullptr, 0},
    {30, When::Always, "File Access Error", "File ({1}) could not be opened.  Error: {E}.", Warn, Ok, Ok, nullptr, 0},
    {31, When::FirstIsPut, "Process PUT Error",
     "An error was experienced when making changes to the {2} file.  Error: {E}", Warn, Ok, Ok, nullptr, 0},
    {31, When::Always, "Process DELETE Error",
     "An error was experienced when deleting a record from the {2} file.  Error: {E}", Warn, Ok, Ok, nullptr, 0},
    {32, When::Always, "Confirm Delete",
     "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.", Ask,
     Ok + Cancel, Cancel, nullptr, 0},
    {33, When::Always, "Update Cancelled", "Do you want to save the changes to this record?", Ask, Yes + No + Cancel,
     No, nullptr, 0},
    {34, When::Always, "Transaction Framing Error",
     "Error: ({E}) attempting to frame the {1l} transaction on {2}.  {1} transaction cancelled.", Warn, Ok, Ok, nullptr,
     0},
    {35, When::Always, "Record Retrieval Error",
     "Error: ({E}) attempting to access a record from the {1} file.  Returning to previous window.", Warn, Ok, Ok,
     nullptr, 0},
    {36, When::Always, "View Open Error",
     "Error: ({E}) attempting to open the current VIEW. Filter and Range Limits ignored.", Warn, Ok, Ok, nullptr, 0},
    {37, When::Always, "Record Added",
     "This record has been added to the file. Do you want to add another record?", Ask, Yes + No, Yes, nullptr, 0},
    {38, When::Always, "Record Was Not Updated",
     "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or "
     "Ctrl+' to recall your changes.",
     Warn, Ok, Ok, nullptr, 0},
};

}  // namespace

std::span<const StandardMessageDef> standardMessages() { return catalogue; }
