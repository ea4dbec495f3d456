// The fax run's conversations with the fax manager, each step as the run
// takes it. The conversation in use is GLO.FAXCHANNEL. No failure stops the
// run: each failed operation shows its notice with the error code, and the
// next step is taken all the same.
#pragma once
#include <string>
#include <vector>

#include "fax/fax_queue.h"
#include "fax/unsent_notice.h"

// Opens the CONTROL conversation, starting the fax manager's program once
// when it does not answer (told to end after ten idle minutes), tells it
// "GoIdle" and closes the conversation. True when the fax manager took
// "GoIdle", so a send was begun.
bool PutFaxManagerIdle();

// Opens the TRANSMIT conversation, which the pokes below go to.
void OpenTransmitConversation();

// The HylaFAX server for this run, from FAXSERVER as it is now (none named
// when it is not set), poked to item "Sendfax" first: a fax manager started
// by an earlier run goes by this run's setting, not by the one it started with.
// Skipped when the TRANSMIT conversation is not open.
void SendFaxServer();

// The options, each poked to item "Sendfax".
void SendCoverPageFile();   // setcoverpage(GLO.COVERPAGEFILE)
void SendCoverPageText();   // fillcoverpage(GLO.TEXTMESSAGE)
void SendAttachment();      // attach(GLO.ATTACHFILE)
void SendResolution();      // HIGH when GLO.HIGHRES is 1, LOW otherwise
void SendShowSendScreen();

// One recipient command per entry of `recipients`, first to last, dialled
// from GLO.COMPANYPHONE. A poke that fails but for a refusal (the fax manager
// gone or not answering) is the last: the recipients after it are not sent. Answers the recipients the fax manager did not take,
// as the unsent notice names them.
UnsentRecipientLists SendRecipients(const RecipientQueue& recipients);

// Closes the TRANSMIT conversation.
void CloseTransmitConversation();

// Opens a CONTROL conversation, tells it "GoActive" and closes it. With
// `sendCancelled` it first tells it "CancelSend", so the send it was given is
// dropped instead of faxed. True when the fax manager took "GoActive", so the
// send was handed on.
bool MakeFaxManagerActive(bool sendCancelled = false);
