// One fax job as the fax manager gathers it from a send: what goes on the
// cover page, the documents, the resolution and who gets it. Plain values; the
// report's pages are the PDF files the fax printer wrote during the send.
#pragma once
#include <string>
#include <vector>

struct FaxRecipient {
  std::string number;    // the dial string, as sent
  std::string contact;   // shown on the cover page; may be empty
  std::string company;   // shown on the cover page; may be empty
};

struct FaxJob {
  std::string server;                     // the HylaFAX server the send named; empty: none
  std::string coverPage;                  // cover-page template file; empty: none chosen
  std::string coverText;                  // the cover page's comments; empty: none
  std::vector<std::string> attachments;   // further documents, in the order given
  bool highResolution = false;
  bool showSendScreen = false;            // asked for; a HylaFAX submission has no send screen
  std::vector<FaxRecipient> recipients;
  std::vector<std::string> notUnderstood; // commands the send held that were not taken
  std::vector<std::string> pages;         // the report's PDF files, in print order
};
