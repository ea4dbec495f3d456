// The standard message catalogue, built from common/standard_messages.def and
// checked while it compiles: numbers 1, 2, ... in order, each ending with its
// unconditional form.
#include "common/message_catalogue.h"

#include <iterator>

namespace {

using When = StandardMessageDef::When;
constexpr int Ok = rt::button::Ok, Yes = rt::button::Yes, No = rt::button::No, Retry = rt::button::Retry,
              Cancel = rt::button::Cancel;
constexpr rt::Icon Warn = rt::Icon::Exclamation, Ask = rt::Icon::Question;

// The rows come from one .def file expanded with both macros: a form row passes its own condition,
// a plain row gets When::Always. The number argument is dropped here because Message::name already
// carries it.
constexpr StandardMessageDef catalogue[] = {
#define STANDARD_MESSAGE_FORM(name, condition, caption, text, icon, buttons, defaultButton, haltText, haltUnless) \
  {Message::name, When::condition, caption, text, icon, buttons, defaultButton, haltText, haltUnless},
#define STANDARD_MESSAGE(name, number, caption, text, icon, buttons, defaultButton, haltText, haltUnless) \
  {Message::name, When::Always, caption, text, icon, buttons, defaultButton, haltText, haltUnless},
#include "common/standard_messages.def"
};

constexpr bool wellOrdered() {
  int expected = 1;
  for (const StandardMessageDef& row : catalogue) {
    // The number moves on only after an unconditional row. Rows 1 (conditional), 1, 2 pass; two
    // unconditional rows for 1 fail at the second, where 2 is expected.
    if (static_cast<int>(row.message) != expected) return false;
    if (row.when == When::Always) ++expected;
  }
  // The loop alone would accept a catalogue that ends on a conditional form.
  return catalogue[std::size(catalogue) - 1].when == When::Always;
}
static_assert(wellOrdered(), "standard messages must be numbered 1, 2, ... with each unconditional form last");

}  // namespace

std::span<const StandardMessageDef> standardMessages() { return catalogue; }
