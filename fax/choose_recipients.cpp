// CHOOSERCPT: the "Select Recipients" window. The customers are listed on the
// left a page at a time, in the order they are stored; a double click on one,
// or Insert, Space or Enter on the highlighted one, appends it to FaxQueue(),
// which the list on the right shows. OK, or Enter on the recipient list, lets
// the fax run go on; Cancel, or closing the window, ends it. Recipients chosen
// stay in FaxQueue() either way: the fax run empties it when it ends.
#include <algorithm>
#include <string>

#include "data/data.h"
#include "data/files.h"
#include "common/window_procedure.h"
#include "fax/choose_recipients_window.h"
#include "fax/fax_procedures.h"
#include "fax/fax_queue.h"
#include "fax/recipient_list.h"
#include "maintenance/list_engine.h"
#include "runtime/dialog.h"
#include "runtime/queue.h"

namespace {

constexpr Byte PhysicalOrder = 1;
// The customer list's pop-up menu: the list has no commands to offer.
constexpr const char* NoListCommands = "";

// The keys that copy the highlighted customer, as the double click does.
constexpr int CopyKeys[] = {rt::key::MouseLeft2, rt::key::Insert, rt::key::Space, rt::key::Enter};

bool IsCopyKey(int code) { return std::find(std::begin(CopyKeys), std::end(CopyKeys), code) != std::end(CopyKeys); }

rt::FieldRef RecipientColumn(FaxQueueEntry& entry, int column) {
  switch (column) {
    case 1: return entry.Company;
    case 2: return entry.Contact;
    case 3: return entry.Fax;
    default: return {};
  }
}

struct ChooserState {
  ChooserState() { page.attach(window, {.list = list}); }

  PagingState page{RecipientCustomerList};
  rt::QueueList<FaxQueueEntry> recipients{FaxQueue(), RecipientColumn};
  rt::Window window{ChooseRecipientsWindowDefinition(page.rows, recipients)};
  WindowProcedure proc{window, [this] { customers.refresh(); }, [this] { return window.firstControl(); }};
  // There is one order only, so the page is built afresh at the first refresh
  // and located again at the chosen customer at every later one.
  ListEngine customers{page, proc,
                       {.chosenOrder = [] { return PhysicalOrder; },
                        .firstAtBufferRecord = [] { return false; },
                        .listMenu = [] { rt::popup(NoListCommands); }}};
  int list = window.number("?LIST");
  int recipientList = window.number("?LIST2");
  int okButton = window.number("?OKBUTTON");
  int cancelButton = window.number("?CANCELBUTTON");
};

// The runtime's error report, then the chooser's own notice with the code.
void ReportFailure(const rt::Status& s, const std::string& text) {
  rt::message({.text = s.text, .caption = "Error", .icon = rt::Icon::Hand});
  rt::message({.text = text + std::to_string(s.code), .caption = "Notice1"});
}

// A double click (or a copy key) appends the highlighted customer, whose
// columns the new selection put into the record buffer, and the list is
// located again at it.
void CopyToRecipients(ChooserState& c) {
  PagingState& page = c.page;
  if (page.PageRows > 0 && IsCopyKey(rt::keyCode())) {
    PageRow row;
    if (rt::Status s = page.PageQueue.get(c.window.control(c.list)->selected, row); !s.ok())
      ReportFailure(s, "error on Get = ");
    const CustomersRecord& CUS = CUSTOMERS.buffer();
    FaxQueueEntry entry;
    entry.Company = CUS.COMPANY.trimmed();   // the first 35 characters
    entry.Contact = CUS.CONTACT;
    entry.Fax = CUS.FAX;
    if (rt::Status s = FaxQueue().add(entry); !s.ok()) ReportFailure(s, "error on ADD = ");
    c.proc.refreshPending = true;
    c.proc.refresh();
  }
  PostSelectionOnce(page);
}

void EndChoice(ChooserState& c, Long response) {
  FetchChosen(c.page);
  c.proc.words.ThisResponse = response;
  c.window.post(rt::event::CloseWindow);
}

void HandleControlEvent(ChooserState& c) {
  const int event = c.window.event();
  if (c.window.field() == c.recipientList) {
    if (event == rt::event::AlertKey && rt::keyCode() == rt::key::Enter) EndChoice(c, response::Completed);
    return;
  }
  if (c.window.field() == c.list) {
    if (!c.customers.listEvent() && event == rt::event::AlertKey) CopyToRecipients(c);
    return;
  }
  const int accepted = c.window.accepted();
  if (accepted == c.okButton || accepted == c.cancelButton)
    EndChoice(c, accepted == c.okButton ? response::Completed : response::Cancelled);
}

}  // namespace

void CHOOSERCPT() {
  ChooserState c;
  c.proc.words = EnterProcedure();
  c.proc.hold(CUSTOMERS);
  c.proc.open();
  c.page.PageRows = 0;
  for (int code : CopyKeys) c.window.alert(c.list, code);
  c.window.alert(c.recipientList, rt::key::Enter);
  while (c.window.accept()) {
    c.proc.windowEvent();
    HandleControlEvent(c);
  }
  c.proc.close();
  c.page.view.close();
}
