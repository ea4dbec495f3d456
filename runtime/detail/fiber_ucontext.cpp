// The piece of Boost.Context's ucontext fibers that Boost keeps in its
// library rather than its headers: the fiber each OS thread is running.
// Debian builds the library for fcontext only, so a build with
// AddressSanitizer (ZENTIL_SANITIZE, ZENTIL_FUZZ), whose runtime threads use
// the ucontext fibers because they tell AddressSanitizer of every stack
// switch, takes it from here. Other builds compile nothing of this file.
#if defined(BOOST_USE_UCONTEXT)
#include <boost/context/fiber.hpp>

namespace boost::context::detail {
namespace {

thread_local fiber_activation_record* running = nullptr;
thread_local std::size_t users = 0;

}  // namespace

// The OS thread's own context is the first running record; it goes when the
// last user of the records on this thread does.
fiber_activation_record_initializer::fiber_activation_record_initializer() noexcept {
  if (users++ == 0) running = new fiber_activation_record();
}

fiber_activation_record_initializer::~fiber_activation_record_initializer() {
  if (--users == 0) {
    delete running;
    running = nullptr;
  }
}

fiber_activation_record*& fiber_activation_record::current() noexcept {
  thread_local static fiber_activation_record_initializer initializer;
  return running;
}

}  // namespace boost::context::detail
#endif
