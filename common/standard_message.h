// The standard messages (common/standard_messages.def) through which every
// procedure reports file and record problems and asks its routine
// confirmations.
#pragma once
#include <string_view>

#include "common/message_catalogue.h"
#include "data/data.h"
#include "runtime/status.h"

// Shows `message` with up to two texts and returns the code of the button
// pressed (OK 1, Yes 2, No 4, Retry 16, Cancel 64). InvalidFile, KeyRebuildError,
// FileCreationError, CreatedFileOpenError and FileCreationNotAllowed, and
// InvalidKey answered No, end the program (exit code 0) with their halt text. A
// value outside the catalogue shows nothing and returns 0.
//
// `reported` is the failure the message describes ({E}): the caller passes the
// Status it got, so nothing run between the failure and the message changes
// what the message says. A message that reports no error takes none.
Long StandardMessage(Message message, const rt::Status& reported, std::string_view first = {},
                     std::string_view second = {});
Long StandardMessage(Message message, std::string_view first = {}, std::string_view second = {});
