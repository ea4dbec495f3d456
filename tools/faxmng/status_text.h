// What `faxmng --status` prints: the last sends the log tells of (its NOTICE
// lines, see desktop_notice.h), newest last, and each fax the outbox still
// keeps, with why and the command that sends it again.
//
//   Recent sends (newest last):
//     2026-12-25 00:20:05  Fax: 1 submitted, 1 kept in outbox/job-0001
//   Kept in the outbox:
//     outbox/job-0001 recipient 2: Bo Chen, Bolt Works, 14161234567
//       kept: Can not reach service hylafax at host "fax.example".
//       send it again: xargs -0 -a outbox/job-0001/recipient-2.args sendfax
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "tools/faxmng/outbox.h"

std::string StatusText(const std::vector<std::string>& logLines, const std::vector<KeptFax>& kept,
                       std::size_t recent = 10);
