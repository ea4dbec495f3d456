// The text of the notice naming the recipients a fax run did not send to.
#include "fax/unsent_notice.h"

#include "fax/fax_commands.h"

namespace {

// Builds the notice in two steps: UnsentRecipients turns queue entries into one-line names, and
// UnsentNoticeText sets a reason above such names. Control characters are blanked while a name is
// made, in UnsentRecipient, so the text step adds its strings as they come.
constexpr std::size_t ListedAtMost = 20;

// A value on one line of the notice: a control character in a name would
// start a line that reads as another recipient.
std::string OneLine(std::string value) {
  // Where char is signed, bytes from 0x80 up are negative; without the cast they would count as
  // below 0x20 and accented letters would be blanked.
  for (char& c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return value;
}

const char* ReasonText(UnsentReason reason) {
  switch (reason) {
    case UnsentReason::FaxManagerUnreachable:
      return "The fax manager did not take the fax, so it was not sent to:";
    case UnsentReason::NoProducts: return "There are no products to fax, so no fax was sent to:";
    case UnsentReason::PagesNotPrinted: return "The report could not be printed for the fax, so no fax was sent to:";
    case UnsentReason::RecipientsRefused:
      return "The fax manager did not take these recipients, so the fax was not sent to them:";
    case UnsentReason::NoFaxNumber: return "These recipients have no fax number, so the fax was not sent to them:";
  }
  return "";
}

}  // namespace

std::string UnsentRecipient(const FaxQueueEntry& entry, const std::string& dialled) {
  std::string who = OneLine(entry.Company.trimmed());
  const std::string contact = OneLine(entry.Contact.trimmed());
  if (!contact.empty()) who += (who.empty() ? "" : ", ") + contact;
  return who + ": " + (dialled.empty() ? std::string("no fax number") : dialled);
}

std::vector<std::string> UnsentRecipients(const RecipientQueue& recipients, std::int64_t ownPhone, int from) {
  std::vector<std::string> named;
  // Queue positions start at 1, so the last one is count() itself.
  for (int position = from; position <= recipients.count(); ++position) {
    FaxQueueEntry entry;
    // An entry that cannot be read is passed over, so the result can be shorter than the queue.
    if (recipients.get(position, entry).ok()) named.push_back(UnsentRecipient(entry, DiallingNumber(ownPhone, entry.Fax)));
  }
  return named;
}

std::string UnsentNoticeText(UnsentReason reason, const std::vector<std::string>& recipients) {
  std::string text = ReasonText(reason);
  for (std::size_t i = 0; i < recipients.size() && i < ListedAtMost; ++i) text += "\n" + recipients[i];
  // With 23 recipients, 20 are listed and "and 3 more" follows; exactly 20 get no such line.
  if (recipients.size() > ListedAtMost)
    text += "\nand " + std::to_string(recipients.size() - ListedAtMost) + " more";
  return text;
}
