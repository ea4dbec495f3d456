// A D-Bus session bus of the test process's own, so that test processes
// running side by side do not compete for bus names such as dde.FAXMNG.
#pragma once
#include <gtest/gtest.h>

namespace testsupport {

// Starts a dbus-daemon that ends with the test process and points
// DBUS_SESSION_BUS_ADDRESS at it. Must run before the process first uses the
// session bus; later calls only repeat the first call's result.
//   ASSERT_TRUE(testsupport::usePrivateBus());
testing::AssertionResult usePrivateBus();

}  // namespace testsupport
