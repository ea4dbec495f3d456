// FAXPRODUCTS: sends the products report as a fax to the customers the user
// picks. The options are copied from the settings record, the recipients come
// from CHOOSERCPT, the fax manager gets the options and recipients over its
// conversations, and the report is then printed to the fax printer.
//
// One run at a time: the fax manager takes one send at a time, and the run's
// options, cover text and conversation are program-wide words. A run started
// while another is under way says so and ends.
#include <string>
#include <vector>

#include "data/data.h"
#include "data/files.h"
#include "fax/fax_conversations.h"
#include "fax/fax_messages.h"
#include "fax/fax_procedures.h"
#include "fax/fax_queue.h"
#include "fax/unsent_notice.h"
#include "reports/products_report_run.h"

namespace {

bool runUnderWay = false;

constexpr const char* NoRecipientNotice = "No recipient was chosen, so no fax was sent.";

// Marks the run under way for as long as it lives.
struct RunUnderWay {
  RunUnderWay() { runUnderWay = true; }
  ~RunUnderWay() { runUnderWay = false; }
  RunUnderWay(const RunUnderWay&) = delete;
  RunUnderWay& operator=(const RunUnderWay&) = delete;
};

void CopyFaxOptions() {
  ReadControlDirectly();   // a settings record that cannot be read leaves every option off
  const ControlRecord& con = CONTROL.buffer();
  GLO.COMPANYPHONE = con.COMPANYPHONE;
  GLO.SELCOVERPAGE = con.SELCOVERPAGE;
  GLO.COVERPAGEFILE = con.COVERPAGEFILE;
  GLO.SELTEXTMESSAGE = con.SELTEXTMESSAGE;
  GLO.HIGHRES = con.HIGHRES;
  GLO.SHOWSENDSCREEN = con.SHOWSENDSCREEN;
  GLO.SELATTACH = con.SELATTACH;
  GLO.ATTACHFILE = con.ATTACHFILE;
}

bool Cancelled() { return SharedResponse == response::Cancelled; }

// Hands the options to the fax manager. False when the user cancelled the
// cover-page text: the run then ends without sending anything more.
bool SendOptions() {
  if (GLO.SELCOVERPAGE == 1) SendCoverPageFile();
  if (GLO.SELTEXTMESSAGE == 1) {
    ENTERTEXT();
    if (Cancelled()) return false;
    SendCoverPageText();
  }
  if (GLO.SELATTACH == 1) SendAttachment();
  SendResolution();
  if (GLO.SHOWSENDSCREEN == 1) SendShowSendScreen();
  return true;
}

// The fax manager was told the options but gets no fax: it is left neither
// with an open send nor idle.
void AbandonTransmit() {
  CloseTransmitConversation();
  MakeFaxManagerActive();
}

// A run that ended without the fax going to everyone names whom it missed:
// everyone when the fax manager never began or never took the send, or when
// no page reached the fax printer; else those the fax manager did not take
// and those with no number to dial.
void TellWhoWasNotSent(bool handedOn, bool opened, bool printed, const UnsentRecipientLists& unsent) {
  std::string text;
  if (!handedOn || !printed) {
    const UnsentReason reason = !handedOn ? UnsentReason::FaxManagerUnreachable
                                : !opened ? UnsentReason::NoProducts
                                          : UnsentReason::PagesNotPrinted;
    text = UnsentNoticeText(reason, UnsentRecipients(FaxQueue(), GLO.COMPANYPHONE));
  } else {
    if (!unsent.notTaken.empty()) text = UnsentNoticeText(UnsentReason::RecipientsRefused, unsent.notTaken);
    if (!unsent.noNumber.empty())
      text += (text.empty() ? "" : "\n\n") + UnsentNoticeText(UnsentReason::NoFaxNumber, unsent.noNumber);
  }
  if (!text.empty()) ShowNotice(text, NoticeCaption::Notice);
}

void TransmitAndPrint(ProductsReportRun& report, ProcedureWords& words) {
  CHOOSERCPT();
  if (Cancelled()) {
    words.ThisResponse = response::Cancelled;
    return;
  }
  // OK with no one chosen: a fax to no one would be printed for nothing.
  if (FaxQueue().count() == 0) {
    ShowNotice(NoRecipientNotice, NoticeCaption::Notice);
    words.ThisResponse = response::Cancelled;
    return;
  }
  const bool idle = PutFaxManagerIdle();
  OpenTransmitConversation();
  SendFaxServer();
  if (!SendOptions()) {
    words.ThisResponse = response::Cancelled;
    AbandonTransmit();
    return;
  }
  const UnsentRecipientLists unsent = SendRecipients(FaxQueue());
  CloseTransmitConversation();
  ShowNotice("closed DDE channel", NoticeCaption::None);
  words.ThisResponse = ProduceProductsReport(report);
  // A report cancelled in its progress window (or stopped by a failure) faxes
  // nothing: no page reaches the fax printer and the fax manager drops the
  // send before it is made active. An empty file never opened the report.
  const bool cancelled = words.ThisResponse != response::Completed && report.reportOpened;
  const bool active = MakeFaxManagerActive(cancelled);
  if (cancelled) {
    AbandonProductsReport(report);   // the user stopped it, or its failure was shown
    return;
  }
  // An empty products file never opened the report: nothing reached the fax printer.
  const bool opened = report.reportOpened;
  const bool printed = opened && CloseProductsReport(report).ok();
  TellWhoWasNotSent(idle && active, opened, printed, unsent);
}

}  // namespace

void FAXPRODUCTS() {
  if (runUnderWay) {
    ProcedureWords words = EnterProcedure();
    ShowNotice("A fax is being sent. Wait until it is done before sending another.", NoticeCaption::Notice);
    LeaveProcedure(words);
    return;
  }
  RunUnderWay underWay;
  ProductsReportRun report(FaxProductsReport);
  ProcedureWords words = EnterProcedure();
  TakeProducts(report);
  CopyFaxOptions();
  TransmitAndPrint(report, words);
  ReleaseProducts(report);
  FaxQueue().clear();
  GLO.TEXTMESSAGE.clear();
  LeaveProcedure(words);
}
