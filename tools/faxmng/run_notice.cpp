// The texts of the fax manager's notices.
#include "tools/faxmng/run_notice.h"

#include <algorithm>

namespace {

// Words the outcome of a send, or of a later one for a kept fax, as a summary and a body.
// SendEndedNotice picks its summary by which of the two lists is empty, then adds one block for
// each list that has faxes, with the rows laid out by lines.
std::string faxes(std::size_t n) { return std::to_string(n) + (n == 1 ? " fax" : " faxes"); }

std::string lines(std::vector<SendReport::Fax> list) {
  // Sorts its own copy, so the report stays as it was; faxes of equal order keep their sequence.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  std::string text;
  for (const SendReport::Fax& f : list) text += "\n  " + f.who + ": " + f.detail;
  return text;
}

}  // namespace

std::string Who(const FaxRecipient& recipient) {
  std::string who;
  for (const std::string* part : {&recipient.contact, &recipient.company, &recipient.number})
    if (!part->empty()) who += (who.empty() ? "" : ", ") + *part;
  return who.empty() ? "(no one named)" : who;
}

Notice SendEndedNotice(const SendReport& r) {
  const std::string where = r.keptFolder.empty() ? "not sent (the outbox could not be written)"
                                                 : "kept in " + r.keptFolder;
  Notice n;
  // Also taken when both lists are empty, which reads "Fax: 0 faxes submitted".
  if (r.kept.empty()) n.summary = "Fax: " + faxes(r.submitted.size()) + " submitted";
  else if (r.submitted.empty()) n.summary = "Fax not sent: " + faxes(r.kept.size()) + " " + where;
  else n.summary = "Fax: " + std::to_string(r.submitted.size()) + " submitted, " + std::to_string(r.kept.size()) +
                   " " + where;
  if (!r.submitted.empty())
    n.body = "Submitted to " + (r.server.empty() ? std::string("sendfax's default host") : r.server) + ":" +
             lines(r.submitted);
  if (!r.kept.empty()) {
    std::string kept = where;
    // Makes the heading from the summary's words: "kept in" becomes "Kept in". Both texts of
    // `where` start with a lower-case ASCII letter, which this arithmetic needs.
    kept[0] = static_cast<char>(kept[0] - 'a' + 'A');
    n.body += (n.body.empty() ? "" : "\n") + kept + ":" + lines(r.kept);
  }
  return n;
}

Notice NothingToSendNotice() { return {"Fax not sent: no recipients", "The send named no one to fax to."}; }
Notice CancelledNotice() { return {"Fax cancelled", "The fax run was cancelled: nothing was sent."}; }

Notice KeptFaxSentNotice(const std::string& who, const std::string& folder, const std::string& jobId) {
  return {"Kept fax sent", who + ", kept in " + folder + ": submitted as job " + (jobId.empty() ? "(no id given)" : jobId)};
}
