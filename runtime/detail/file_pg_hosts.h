// The server names of a connection string looked up before libpq connects:
// libpq looks a name up itself only by blocking, so the names are resolved
// aside (runtime/detail/aside.h) and handed to it as numeric addresses
// (hostaddr), with the names kept for authentication and TLS.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "runtime/status.h"

namespace rt::detail {

// What to hand libpq after the connection string: empty `host` when nothing
// was looked up (no names, addresses given, or the string is left to libpq
// to refuse).
// The driver code of a connection that could not be made (SQLSTATE 08001).
constexpr int PgNoConnection = 8001;

struct PgHostList {
  std::string host, hostaddr, port;
};

// Each name in `host` (a comma-separated list, as libpq takes) once for each of
// its addresses in `found`, in order; a name with no address is left out, a
// socket folder or a numeric address is kept as it is. `port` is repeated
// alike when it names one port per host.
PgHostList expandPgHosts(const std::string& host, const std::string& port,
                         const std::map<std::string, std::vector<std::string>>& found);

// The host list of `conninfo` (or of PGHOST when it names none) with its
// names looked up aside. Fails (08001) when no host is left, giving the
// lookup's reason.
Status resolvePgHosts(const std::string& conninfo, PgHostList& out);

}  // namespace rt::detail
