// The accept loop: opening events, posted events in order, validate-all ending
// in completed, rejected input, vetoed closes, alert keys, timers and focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/headless/driver.h"
#include "runtime/picture.h"
#include "runtime/window.h"

namespace {

struct Log {
  std::vector<std::pair<int, int>> events;   // (event, field)
  bool vetoClose = false;
  bool startValidate = false;
};
Log log;
rt::Str<10> name;
rt::Long amount = 0;
rt::Byte flag = 0;

rt::WindowDef formDefinition() {
  rt::WindowDef w;
  w.structure = "TEST$FORM";
  w.title = "Form";
  w.at = {0, 0, 200, 100};
  rt::ControlDef prompt{.kind = rt::Kind::Prompt, .equate = "?NAME:PROMPT", .text = "&Name:"};
  rt::ControlDef entry{.kind = rt::Kind::Entry, .equate = "?NAME", .picture = "s10", .use = name};
  rt::ControlDef number{.kind = rt::Kind::Entry, .equate = "?AMOUNT", .picture = "n5", .use = amount};
  rt::ControlDef box{.kind = rt::Kind::Check, .equate = "?FLAG", .text = "Flag", .use = flag};
  rt::ControlDef ok{.kind = rt::Kind::Button, .equate = "?OK", .text = "OK"};
  rt::ControlDef list{.kind = rt::Kind::List, .equate = "?LIST", .at = {0, 0, 100, 46}};
  w.controls = {prompt, entry, number, box, ok, list};
  return w;
}

void form() {
  rt::Window window(formDefinition());
  window.open();
  window.alert(window.number("?NAME"), rt::key::CtrlQuote);
  while (window.accept()) {
    log.events.emplace_back(window.event(), window.field());
    if (window.event() == rt::event::CloseWindow && log.vetoClose) {
      log.vetoClose = false;
      window.cycle();
    }
    if (window.accepted() == window.number("?OK")) window.selectAll();
    if (window.event() == rt::event::Completed) window.post(rt::event::CloseWindow);
  }
}

class WindowEvents : public testing::Test {
 protected:
  void SetUp() override {
    log = Log{};
    name.clear();
    amount = 0;
    flag = 0;
    ui.start(form);
    log.events.clear();
  }
  rt::headless::Driver ui;
};

using E = std::pair<int, int>;

TEST_F(WindowEvents, OpeningPostsOpenedThenGainedFocus) {
  rt::headless::Driver other;
  log = Log{};
  other.start(form);
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[0], E(rt::event::OpenWindow, 0));
  EXPECT_EQ(log.events[1], E(rt::event::GainFocus, 0));
}

TEST_F(WindowEvents, PostedEventsArriveInOrder) {
  rt::Window* w = ui.window();
  w->post(rt::event::Timer);
  w->post(rt::event::Accepted, 6);
  w->post(rt::event::NewSelection, 6);
  ui.settle();
  EXPECT_EQ(log.events, (std::vector<E>{{rt::event::Timer, 0}, {rt::event::Accepted, 6}, {rt::event::NewSelection, 6}}));
}

TEST_F(WindowEvents, TypingAcceptsThroughThePictureOrRejects) {
  ui.type("?NAME", "Ann");
  EXPECT_EQ(name.trimmed(), "Ann");
  ui.type("?AMOUNT", "12x");
  EXPECT_EQ(log.events.back(), E(rt::event::Rejected, 3));
  EXPECT_EQ(amount, 0);
  ui.type("?AMOUNT", " 42");
  EXPECT_EQ(amount, 42);
}

TEST_F(WindowEvents, ValidateAllAcceptsEveryDataControlThenCompletes) {
  ui.window()->control("?NAME")->shown = "Bob";
  ui.window()->control("?FLAG")->checked = true;
  ui.press("?OK");
  std::vector<E> expected{{rt::event::Accepted, 5},  {rt::event::Accepted, 2}, {rt::event::Accepted, 3},
                          {rt::event::Accepted, 4},  {rt::event::Completed, 0}, {rt::event::CloseWindow, 0},
                          {rt::event::CloseDown, 0}};
  EXPECT_EQ(log.events, expected);
  EXPECT_EQ(name.trimmed(), "Bob");
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(ui.ended());
}

TEST_F(WindowEvents, ARejectedControlEndsTheValidateAllPass) {
  ui.window()->control("?AMOUNT")->shown = "many";
  ui.press("?OK");
  EXPECT_EQ(log.events.back(), E(rt::event::Rejected, 3));
  EXPECT_FALSE(ui.window()->acceptAllMode());
  EXPECT_FALSE(ui.ended());
}

TEST_F(WindowEvents, AVetoedCloseKeepsTheWindowOpen) {
  log.vetoClose = true;
  ui.closeWindow();
  EXPECT_EQ(log.events, (std::vector<E>{{rt::event::CloseWindow, 0}}));
  ASSERT_NE(ui.window(), nullptr);
  ui.closeWindow();
  EXPECT_EQ(log.events.back(), E(rt::event::CloseDown, 0));
  EXPECT_TRUE(ui.ended());
}

TEST_F(WindowEvents, AlertedKeysAndListKeysBecomeEvents) {
  ui.key("?NAME", rt::key::CtrlQuote);
  EXPECT_EQ(log.events.back(), E(rt::event::AlertKey, 2));
  EXPECT_EQ(rt::keyCode(), rt::key::CtrlQuote);
  size_t before = log.events.size();
  ui.key("?NAME", rt::key::of('A'), "A");   // not alerted: the entry handles it
  EXPECT_EQ(log.events.size(), before);
  ui.key("?LIST", rt::key::PgDn);
  EXPECT_EQ(log.events.back(), E(rt::event::PageDown, 6));
  ui.key("?LIST", rt::key::of('K'), "k");   // a character typed in a list is an alert key
  EXPECT_EQ(log.events.back(), E(rt::event::AlertKey, 6));
  EXPECT_EQ(rt::keyChar(), "k");
}

TEST_F(WindowEvents, TimerEventsComeOnlyWhileATimerIsSetAndDoNotPileUp) {
  rt::Window* w = ui.window();
  ui.tick();
  EXPECT_TRUE(log.events.empty());
  w->setTimer(1);
  w->timerTick();
  w->timerTick();
  ui.settle();
  EXPECT_EQ(log.events, (std::vector<E>{{rt::event::Timer, 0}}));
}

TEST_F(WindowEvents, SelectingAPromptFocusesTheControlAfterIt) {
  rt::Window* w = ui.window();
  w->select(w->number("?NAME:PROMPT"));
  EXPECT_EQ(w->focus(), w->number("?NAME"));
}

TEST_F(WindowEvents, ListRowsFollowTheListHeightAndItsHeader) {
  rt::Window* w = ui.window();
  const int list = w->number("?LIST");
  // 46 dialog units, no header: 5 rows of 9.
  EXPECT_EQ(w->visibleRows(list), 5);
  // A format with column headings takes a 10-unit header row, and gives it
  // back when it is set without them.
  w->setText(list, "60L(2)|~Company~@s20@");
  EXPECT_EQ(w->visibleRows(list), 4);
  w->setText(list, "60L(2)@s20@");
  EXPECT_EQ(w->visibleRows(list), 5);
}

TEST_F(WindowEvents, ControlsAreNamedForScreenReaders) {
  rt::Window* w = ui.window();
  EXPECT_EQ(rt::accessibleName(*w, *w->control("?NAME")), "Name:");
  EXPECT_EQ(rt::accessibleName(*w, *w->control("?OK")), "OK");
  EXPECT_EQ(rt::accessibleName(*w, *w->control("?FLAG")), "Flag");
}

// The form with a hint on OK and a sheet of two tabs, as windows of one kind share it.
std::shared_ptr<const rt::WindowDef> sharedForm() {
  rt::WindowDef def = formDefinition();
  def.controls[4].message = "Saves the form";
  def.controls.push_back({.kind = rt::Kind::Sheet, .equate = "?SHEET",
                          .children = {{.kind = rt::Kind::Tab, .text = "One"}, {.kind = rt::Kind::Tab, .text = "Two"}}});
  return std::make_shared<const rt::WindowDef>(std::move(def));
}

// Windows made from one shared definition read it without copying, and what
// one of them changes (a hint, a created control, its state) is its own.
TEST(SharedWindowDefinition, WindowsOfOneDefinitionShareItAndChangeOnlyTheirOwn) {
  const auto shared = sharedForm();
  rt::Window first(shared), second(shared);
  const int ok = first.number("?OK"), sheet = first.number("?SHEET");
  EXPECT_EQ(first.control(ok)->def, &shared->controls[4]);
  EXPECT_EQ(second.control(ok)->def, first.control(ok)->def);
  EXPECT_EQ(first.control(sheet + 2)->text, "Two");
  EXPECT_EQ(first.control(sheet)->selected, 1);

  first.setMessage(ok, "Saves the form now");
  first.setText(ok, "Save");
  EXPECT_EQ(first.control(ok)->def->message, "Saves the form now");
  EXPECT_EQ(first.control(ok)->def->equate, "?OK");
  EXPECT_EQ(second.control(ok)->def->message, "Saves the form");
  EXPECT_EQ(shared->controls[4].message, "Saves the form");
  EXPECT_EQ(second.control(ok)->text, "OK");

  ASSERT_TRUE(first.create(50, {.kind = rt::Kind::Button, .equate = "?MORE", .text = "More"}));
  EXPECT_EQ(first.control(first.number("?MORE"))->def->text, "More");
  EXPECT_EQ(second.number("?MORE"), 0);
  first.destroy(50);
  EXPECT_EQ(first.number("?MORE"), 0);
  EXPECT_EQ(shared->controls.size(), 7u);
}

// A window of a shared definition starts as defined, whatever the windows of
// it before did: one made while another is open, and one made after both went
// (into the room they left, its controls once changed, made and removed).
TEST(SharedWindowDefinition, ALaterWindowOfOneDefinitionStartsAsDefined) {
  const auto shared = sharedForm();
  std::vector<const rt::ControlDef*> defined;
  for (const rt::ControlDef& d : shared->controls) {
    defined.push_back(&d);
    for (const rt::ControlDef& child : d.children) defined.push_back(&child);
  }
  auto asDefined = [&](const rt::Window& w) {
    ASSERT_EQ(w.controls().size(), defined.size());
    for (std::size_t i = 0; i < defined.size(); ++i) {
      const rt::Control& c = w.controls()[i];
      EXPECT_EQ(c.number, static_cast<int>(i) + 1);
      EXPECT_EQ(c.def, defined[i]) << c.number;
      EXPECT_EQ(c.text, defined[i]->text) << c.number;
      EXPECT_TRUE(c.enabled && !c.hidden && c.shown.empty() && w.nameOf(c.number).empty() && w.alertsOf(c.number).empty()) << c.number;
      EXPECT_EQ(c.thumb, 0) << c.number;
      EXPECT_EQ(c.selected, defined[i]->kind == rt::Kind::Sheet ? 1 : 0) << c.number;
    }
    EXPECT_EQ(w.lastControl(), static_cast<int>(defined.size()));
  };
  {
    rt::Window first(shared);
    const int ok = first.number("?OK"), list = first.number("?LIST"), sheet = first.number("?SHEET");
    first.setText(ok, "Save");
    first.disable(ok);
    first.hide(list);
    first.setThumb(list, 40);
    first.alert(list, rt::key::Insert);
    first.setName(ok, "Save it");
    first.setMessage(ok, "Saves it now");
    first.setSelected(sheet, 2);
    first.userEdit(first.number("?NAME"), "Ann");
    ASSERT_TRUE(first.create(50, {.kind = rt::Kind::Button, .equate = "?MORE", .text = "More"}));
    first.destroy(sheet + 1);
    rt::Window second(shared);
    asDefined(second);
  }
  rt::Window third(shared);
  asDefined(third);
  EXPECT_EQ(third.number("?MORE"), 0);
  EXPECT_EQ(third.control(third.number("?OK"))->def->message, "Saves the form");
}

// Display shows each bound control's variable, also after controls were made
// or removed since the last display moved the others in the window's list:
// in a window of its own definition, and in a later window of a shared one
// whose window before it changed its controls.
void displaysEveryBoundControl(rt::Window& w) {
  rt::Long extra = 7;
  auto shown = [&](std::string_view equate) { return w.control(w.number(equate))->shown; };
  rt::FieldRef(name).setText("Ann");
  amount = 42;
  flag = 1;
  w.display();
  EXPECT_EQ(shown("?NAME"), rt::format("s10", name));
  EXPECT_EQ(shown("?AMOUNT"), rt::formatNumber("n5", amount));
  EXPECT_TRUE(w.control(w.number("?FLAG"))->checked);

  ASSERT_TRUE(w.create(50, {.kind = rt::Kind::Entry, .equate = "?EXTRA", .picture = "n3", .use = extra}));
  extra = 11;
  w.display();
  EXPECT_EQ(shown("?EXTRA"), rt::formatNumber("n3", extra));

  w.destroy(w.number("?NAME"));
  extra = 8;
  amount = 9;
  flag = 0;
  w.display();
  EXPECT_EQ(shown("?EXTRA"), rt::formatNumber("n3", extra));
  EXPECT_EQ(shown("?AMOUNT"), rt::formatNumber("n5", amount));
  EXPECT_FALSE(w.control(w.number("?FLAG"))->checked);

  // One control by number: the others stay as shown.
  extra = 5;
  amount = 6;
  w.display(50);
  EXPECT_EQ(shown("?EXTRA"), rt::formatNumber("n3", extra));
  EXPECT_EQ(shown("?AMOUNT"), rt::formatNumber("n5", 9));
}

TEST(WindowDisplay, EveryBoundControlShowsItsVariableAsControlsComeAndGo) {
  {
    rt::Window own(formDefinition());
    displaysEveryBoundControl(own);
  }
  const auto shared = sharedForm();
  {
    rt::Window first(shared);
    displaysEveryBoundControl(first);
  }
  rt::Window later(shared);
  displaysEveryBoundControl(later);
}

}  // namespace
