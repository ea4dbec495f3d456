// What a fax run tells its user when the fax did not go to every recipient it
// was meant for: why, and each recipient not sent to by name and number, so
// the user knows exactly whom to fax again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fax/fax_queue.h"

// Why the recipients named were not sent to.
enum class UnsentReason {
  FaxManagerUnreachable,   // the send was never begun, or never made active
  NoProducts,              // no page was printed, so there is nothing to fax
  PagesNotPrinted,         // the fax printer did not take the pages
  RecipientsRefused,       // the fax manager did not take these recipients
  NoFaxNumber,             // these recipients have no number to dial
};

// The recipients a run knows will not get its fax, as the notice names them.
struct UnsentRecipientLists {
  std::vector<std::string> notTaken;   // their poke failed, or came after one that hung
  std::vector<std::string> noNumber;   // taken, but with nothing to dial
};

// One recipient as the notice names it: "Acme, Ann Lee: 7654321" (the number
// dialled; "no fax number" when there is none to dial).
std::string UnsentRecipient(const FaxQueueEntry& entry, const std::string& dialled);

// The entries of `recipients` from position `from` on, each named as above
// with the number dialled from `ownPhone`.
std::vector<std::string> UnsentRecipients(const RecipientQueue& recipients, std::int64_t ownPhone, int from = 1);

// The notice's text: the reason, then one recipient a line (past the first
// twenty, how many more).
std::string UnsentNoticeText(UnsentReason reason, const std::vector<std::string>& recipients);
