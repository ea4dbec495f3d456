// The sendfax call that sends a job to one recipient, as a list of arguments
// (each value one argument, for a program started without a shell), and what
// sendfax's answer means.
//
//   [-h HOST] -m|-l  (-C TEMPLATE) (-c TEXT) | -n  [-x COMPANY]
//   -d [CONTACT@]NUMBER -- PAGES... ATTACHMENTS...
//
// -m is fine resolution, -l low. A cover page goes out when the job has a
// cover-page template or a cover text (HylaFAX's default cover page carries
// a text alone); with neither, -n sends none. Options stand before -d, which
// they apply to, and "--" ends them, so no document name is taken for one.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/faxmng/fax_job.h"

// Why `recipient` cannot be sent ("no number to dial", "not a fax number: X"),
// or empty when it can. A number has at least one digit and otherwise only
// "+" and the separators " -.()".
std::string UnsendableReason(const FaxRecipient& recipient);

// The contact as it goes before the "@" of -d: sendfax ends the name at the
// first "@" and the number at the first "#", so both become spaces.
std::string CoverName(std::string_view contact);

// The arguments after "sendfax". `host` is the HylaFAX server (-h); empty
// leaves the choice to sendfax's own configuration.
std::vector<std::string> SendfaxArguments(const FaxJob& job, const FaxRecipient& recipient,
                                          const std::string& host);

// The job id in sendfax's answer ("request id is 17 (group id 17) for host
// ..."), or empty when there is none.
std::string SendfaxJobId(std::string_view output);

// A command line as a person reads it in a log: each argument that is not a
// plain word between single quotes, as a POSIX shell would take it back.
std::string CommandLineText(std::string_view program, const std::vector<std::string>& arguments);
