// Conversations with other programs (the DDE client), over the D-Bus session
// bus. Service S is the bus name "dde.S", topic T the object path "/T"; each
// topic object has the interface "dde.Conversation" with the methods
// Connect(), Execute(s command), Poke(s item, s value) and Disconnect().
//
// Every operation sets the calling runtime thread's current error (lastError())
// to its result: success, or one of the codes below with a text that names the
// service, topic and what the other side said. Each call waits for its answer
// (at most 5 s) by yielding: the calling thread goes on only once it is in,
// while every other thread and window goes on meanwhile. Channels belong to
// the program, not to a thread: any runtime thread may use a channel another
// one opened.
// A Qt application object must exist; without one, every operation fails with
// err::NoSessionBus.
#pragma once
#include <string>

#include "runtime/status.h"

namespace rt {

namespace err {
constexpr int NoChannel = 601;             // no open conversation has this number
constexpr int ServiceMissing = 602;        // no program serves the service
constexpr int TopicMissing = 603;          // the service has no such topic
constexpr int ConversationRefused = 604;   // the other side answered with an error
constexpr int ConversationTimeout = 605;   // the other side did not answer in time
constexpr int NoSessionBus = 606;          // no session bus to talk over
}  // namespace err

// Opens a conversation with `service` on `topic` and returns its channel number
// (1 or more). Returns 0 when the service or topic does not answer or refuses.
// Right after startProgram, a service that is not there yet is waited for while
// the started program runs (at most a few seconds), as the started program
// needs a moment before it answers.
int ddeOpen(const std::string& service, const std::string& topic);

// Sends `command` to the conversation's topic.
Status ddeExecute(int channel, const std::string& command);

// Hands `value` to `item` of the conversation's topic.
Status ddePoke(int channel, const std::string& item, const std::string& value);

// Ends the conversation. The channel is released even when the other side
// fails to answer; the failure is still reported.
Status ddeClose(int channel);

}  // namespace rt
