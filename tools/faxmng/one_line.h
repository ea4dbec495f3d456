// A value written on one line of a log or job file: backslash, line feed and
// carriage return become \\, \n and \r, so the value cannot start a line.
#pragma once
#include <string>
#include <string_view>

std::string OneLine(std::string_view value);
