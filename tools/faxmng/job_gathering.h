// Gathers one fax job from the calls of a send: "GoIdle" begins it, each value
// poked to item "Sendfax" adds to it, "GoActive" hands it over.
//
// The commands, as a client sends them (names in any letter case):
//   setcoverpage("FILE")   fillcoverpage("TEXT")   attach("FILE")
//   resolution("HIGH") / resolution("LOW")         showsendscreen("1")
//   faxserver("HOST")      the HylaFAX server for this send ("": none named)
//   recipient("NUMBER",,,"CONTACT","COMPANY",,,)
// A one-value command takes everything between its first and last quote, so
// a value needs no escaping. The fields of recipient are quoted or empty and
// separated by commas; a field holds no quote. Anything else is kept in the
// job's notUnderstood list, not acted on. Every control character of a value
// is taken as a blank (one_line.h); the cover text keeps its line breaks.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/faxmng/fax_job.h"

// A command split into its name and its values: "recipient" and the eight
// fields (empty ones as ""). Nothing when the text is not name(values).
struct FaxCommand {
  std::string name;
  std::vector<std::string> values;
};
std::optional<FaxCommand> ParseFaxCommand(std::string_view text);

class JobGathering {
 public:
  // A send begins. The send under way until now, when it has recipients, is
  // returned: it was never made active, so it is not to be lost either.
  std::optional<FaxJob> begin();
  // A value poked to item "Sendfax".
  void take(std::string_view command);
  // The send is complete: it is handed over and the next one starts empty.
  FaxJob finish();
  // Whether a send has begun and is not complete yet.
  bool open() const { return open_; }

 private:
  FaxJob job_;
  bool open_ = false;
};
