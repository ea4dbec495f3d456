// What a fax run says to the fax manager: its conversation names, the
// program started when it does not answer, the fax printer, and the command
// texts with the values put into them.
//
// A value goes into a command between double quotes with its trailing blanks
// removed, each double quote inside it turned into an apostrophe and each
// control character (line breaks, tabs, escapes) into a blank, so that typed
// data can end no quoted argument, change no command and start no line of the
// fax manager's own protocols. The cover-page text alone keeps its line
// breaks, as line feeds: it goes onto the cover page, which carries them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace faxmanager {
inline constexpr const char* Service = "FAXMNG";
inline constexpr const char* ControlTopic = "CONTROL";
inline constexpr const char* TransmitTopic = "TRANSMIT";
inline constexpr const char* SendItem = "Sendfax";
inline constexpr const char* Program = "C:\\Winfax\\faxmng.exe";
// A fax manager the run starts ends by itself after ten idle minutes (once
// its faxes are handed on), so it holds neither jobs nor stale settings.
inline constexpr const char* QuitAfterIdle = "--quit-after-idle";
inline constexpr const char* IdleSeconds = "600";
// The environment variable naming the HylaFAX server; each run hands its
// value, as the run finds it, to the fax manager.
inline constexpr const char* ServerVariable = "FAXSERVER";
inline constexpr const char* Printer = "winFax";
inline constexpr const char* GoIdle = "GoIdle";
inline constexpr const char* GoActive = "GoActive";
// Told before "GoActive" when the run was cancelled after its recipients went
// over: the send gathered since "GoIdle" is dropped, so nothing is faxed.
inline constexpr const char* CancelSend = "CancelSend";
}  // namespace faxmanager

// A value as it stands between the quotes of a command.
std::string CommandValue(std::string_view value);
// The cover-page text as it stands there: as a value, but each line break
// (CR LF, LF or CR) a line feed.
std::string CommandText(std::string_view text);

std::string SetCoverPageCommand(std::string_view file);    // setcoverpage("FILE")
std::string FillCoverPageCommand(std::string_view text);   // fillcoverpage("TEXT")
std::string AttachCommand(std::string_view file);          // attach("FILE")
std::string ResolutionCommand(bool high);                  // resolution("HIGH") / resolution("LOW")
std::string ShowSendScreenCommand();                       // showsendscreen("1")
std::string FaxServerCommand(std::string_view host);       // faxserver("HOST"); "": none named
// recipient("NUMBER",,,"CONTACT","COMPANY",,,)
std::string RecipientCommand(std::string_view number, std::string_view contact, std::string_view company);

// The number to dial for `fax` from the office whose own number is
// `ownPhone`: within the home area code (the first three digits) the local
// number, digits 4 to 10 of the fax number; otherwise 1 followed by the
// whole fax number. A customer without a fax number (0) has nothing to dial:
// empty, which the fax manager keeps rather than faxing a made-up "10".
std::string DiallingNumber(std::int64_t ownPhone, std::int64_t fax);
