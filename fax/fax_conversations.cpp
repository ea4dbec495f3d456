// The steps of a fax run that talk to the fax manager.
#include "fax/fax_conversations.h"

#include <cstdlib>

#include "data/data.h"
#include "fax/fax_commands.h"
#include "fax/fax_messages.h"
#include "fax/unsent_notice.h"
#include "runtime/dde.h"
#include "runtime/process.h"

namespace {

// Carries a fax run's dialogue with the fax manager: a CONTROL conversation puts it idle, a
// TRANSMIT conversation takes the options and recipients, and a second CONTROL conversation makes
// it active again. All steps share GLO.FAXCHANNEL, which each open overwrites, so one conversation
// must be closed before the next is opened. Failures show a notice and the run goes on; the
// results tell the caller what was taken.
void OpenControlConversation() { GLO.FAXCHANNEL = rt::ddeOpen(faxmanager::Service, faxmanager::ControlTopic); }

// Pokes `command`; on failure shows `failureText` with the error code.
bool Poke(const std::string& command, const char* failureText, NoticeCaption caption) {
  rt::Status s = rt::ddePoke(GLO.FAXCHANNEL, faxmanager::SendItem, command);
  if (!s.ok()) ShowErrorNotice(failureText, s.code, caption);
  return s.ok();
}

constexpr const char* CoverPageFailure = "error sending coverpage data = ";

}  // namespace

bool PutFaxManagerIdle() {
  OpenControlConversation();
  // A channel below 1 means that no conversation was opened. The program is then started and the
  // open tried once more; a second failure shows a notice but does not return early.
  if (GLO.FAXCHANNEL < 1) {
    rt::startProgram(faxmanager::Program, {faxmanager::QuitAfterIdle, faxmanager::IdleSeconds});
    OpenControlConversation();
    if (GLO.FAXCHANNEL < 1) ShowNotice("Unable to start or convers with Winfax", NoticeCaption::Notice);
  }
  const rt::Status idle = rt::ddeExecute(GLO.FAXCHANNEL, faxmanager::GoIdle);
  if (!idle.ok()) ShowErrorNotice("DDE execute error = ", idle.code, NoticeCaption::Notice);
  if (rt::Status s = rt::ddeClose(GLO.FAXCHANNEL); !s.ok())
    ShowErrorNotice("DDE close error = ", s.code, NoticeCaption::Notice);
  // Only the GoIdle status decides the answer: a close that fails shows its notice, yet the send
  // has begun all the same.
  return idle.ok();
}

void OpenTransmitConversation() {
  GLO.FAXCHANNEL = rt::ddeOpen(faxmanager::Service, faxmanager::TransmitTopic);
}

// Not a step of its own for the user: a fax manager that cannot be reached
// has said so already, and each option says so again.
void SendFaxServer() {
  if (GLO.FAXCHANNEL < 1) return;
  // getenv gives a null pointer when the variable is not set, which must not become a string view,
  // so an empty name is sent instead.
  const char* server = std::getenv(faxmanager::ServerVariable);
  Poke(FaxServerCommand(server ? server : ""), "error sending fax server = ", NoticeCaption::Notice);
}

void SendCoverPageFile() {
  Poke(SetCoverPageCommand(GLO.COVERPAGEFILE.trimmed()), CoverPageFailure, NoticeCaption::Notice);
}

void SendCoverPageText() {
  Poke(FillCoverPageCommand(GLO.TEXTMESSAGE.trimmed()), "error sending text data = ", NoticeCaption::Notice);
}

void SendAttachment() {
  Poke(AttachCommand(GLO.ATTACHFILE.trimmed()), "error sending attachment data = ", NoticeCaption::Notice);
}

void SendResolution() { Poke(ResolutionCommand(GLO.HIGHRES == 1), CoverPageFailure, NoticeCaption::Notice); }

void SendShowSendScreen() { Poke(ShowSendScreenCommand(), CoverPageFailure, NoticeCaption::Notice); }

// Sorts the recipients that will not be faxed into two lists: those the fax manager did not take,
// and those it took without a number to dial. An entry goes into one list at most.
UnsentRecipientLists SendRecipients(const RecipientQueue& recipients) {
  UnsentRecipientLists unsent;
  std::vector<std::string>& notTaken = unsent.notTaken;
  for (int position = 1; position <= recipients.count(); ++position) {
    FaxQueueEntry entry;
    // Without the entry there is no name to show, so its position stands in: the third becomes
    // "recipient 3 of the list". The conversation is not at fault, so the loop goes on.
    if (rt::Status s = recipients.get(position, entry); !s.ok()) {
      ShowErrorNotice("error on GET(FaxQueue) = ", s.code, NoticeCaption::None);
      notTaken.push_back("recipient " + std::to_string(position) + " of the list");
      continue;
    }
    // With own phone 5551234567, fax 5559876543 gives "9876543", fax 2129876543 gives
    // "12129876543" and fax 0 gives an empty string.
    const std::string number = DiallingNumber(GLO.COMPANYPHONE, entry.Fax);
    rt::Status s = rt::ddePoke(GLO.FAXCHANNEL, faxmanager::SendItem,
                               RecipientCommand(number, entry.Contact.trimmed(), entry.Company.trimmed()));
    if (s.ok()) {
      // The poke succeeded, but an empty number cannot be dialled, so the recipient is still
      // reported, apart from the refused ones.
      if (number.empty()) unsent.noNumber.push_back(UnsentRecipient(entry, number));
      continue;
    }
    ShowErrorNotice("error sending recipient data = ", s.code, NoticeCaption::None);
    notTaken.push_back(UnsentRecipient(entry, number));
    // Refused, this recipient alone was not taken. Otherwise the conversation
    // is gone or not answering: each later recipient would wait out the
    // timeout and show the same notice, so they are all left unsent here.
    if (s.code == rt::err::ConversationRefused) continue;
    // The failed recipient is already listed, so the rest starts one further on: when the second
    // of five fails this way, 3 to 5 are added, in queue order.
    const std::vector<std::string> rest = UnsentRecipients(recipients, GLO.COMPANYPHONE, position + 1);
    notTaken.insert(notTaken.end(), rest.begin(), rest.end());
    break;
  }
  return unsent;
}

void CloseTransmitConversation() {
  if (rt::Status s = rt::ddeClose(GLO.FAXCHANNEL); !s.ok())
    ShowErrorNotice("error closing DDE channel = ", s.code, NoticeCaption::None);
}

bool MakeFaxManagerActive(bool sendCancelled) {
  OpenControlConversation();
  // The cancel has to go over before GoActive, which hands on whatever send was gathered.
  if (sendCancelled) {
    if (rt::Status s = rt::ddeExecute(GLO.FAXCHANNEL, faxmanager::CancelSend); !s.ok())
      ShowErrorNotice("DDEexecute error = ", s.code, NoticeCaption::None);
  }
  const rt::Status active = rt::ddeExecute(GLO.FAXCHANNEL, faxmanager::GoActive);
  if (!active.ok()) ShowErrorNotice("DDEexecute error = ", active.code, NoticeCaption::None);
  if (rt::Status s = rt::ddeClose(GLO.FAXCHANNEL); !s.ok())
    ShowErrorNotice("error closing DDE channel = ", s.code, NoticeCaption::None);
  return active.ok();
}
