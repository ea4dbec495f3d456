// Values kept to one line. OneLine writes a value on one line of a log or job
// file: backslash, line feed and carriage return become \\, \n and \r, so the
// value cannot start a line. SingleLine and CoverLines clean a value a client
// sent before it is handed on (to sendfax, and so to the HylaFAX server's
// protocol, where a line break would start a command of its own).
#pragma once
#include <string>
#include <string_view>

std::string OneLine(std::string_view value);

// Every control character (C0, DEL, and C1 written in UTF-8) becomes a blank.
std::string SingleLine(std::string_view value);

// As SingleLine, but each line break (CR LF, LF or CR) stays, as a line feed:
// the cover page's text, which only the cover page carries.
std::string CoverLines(std::string_view value);
