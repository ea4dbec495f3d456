// Server names looked up aside before libpq connects (see file_pg_hosts.h).
#include "runtime/detail/file_pg_hosts.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "runtime/detail/aside.h"
#include "runtime/detail/file_errors.h"

namespace rt::detail {
namespace {

// Empty entries are kept, so positions still match between lists: "a,,b" gives three parts, and an
// empty string gives one empty part rather than none.
std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    std::size_t comma = list.find(',', from);
    parts.push_back(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return parts;
    from = comma + 1;
  }
}

std::string joined(const std::vector<std::string>& parts) {
  std::string list;
  for (std::size_t i = 0; i < parts.size(); ++i) list += (i ? "," : "") + parts[i];
  return list;
}

// Sixteen bytes hold an IPv6 address, the larger of the two forms tried; only the return codes
// matter, the bytes are dropped.
bool numeric(const std::string& host) {
  unsigned char address[16];
  return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// An entry libpq connects to without a lookup: the default, a socket folder, an address.
bool needsNoLookup(const std::string& host) {
  return host.empty() || host[0] == '/' || host[0] == '@' || numeric(host);
}

std::string fromEnvironment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

struct Lookups {
  std::map<std::string, std::vector<std::string>> found;
  std::string firstName, firstReason;   // the first name that has no address, and why
};

void lookUp(Lookups& l, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // One socket type, or getaddrinfo could list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &list);
    // Makes the entry even when the lookup failed; expandPgHosts then finds an empty list and
    // drops the name.
    std::vector<std::string>& addresses = l.found[name];
    for (addrinfo* a = rc == 0 ? list : nullptr; a; a = a->ai_next) {
      char text[NI_MAXHOST];
      if (getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
      if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) addresses.emplace_back(text);
    }
    if (list) freeaddrinfo(list);
    if (addresses.empty() && l.firstName.empty()) {
      // Only the first failing name is kept, for the one message resolvePgHosts can give. A lookup
      // may succeed and still leave no address, when getnameinfo turns none into text.
      l.firstName = name;
      l.firstReason = rc != 0 ? gai_strerror(rc) : "no address";
    }
  }
}

}  // namespace

PgHostList expandPgHosts(const std::string& host, const std::string& port,
                         const std::map<std::string, std::vector<std::string>>& found) {
  const std::vector<std::string> hosts = splitList(host);
  const std::vector<std::string> ports = splitList(port);
  // With hosts "a,b", ports "5432,5433" and two addresses for a, the ports become
  // "5432,5432,5433". A single port is not passed on, as libpq applies it to every host.
  const bool portEach = hosts.size() > 1 && ports.size() == hosts.size();
  std::vector<std::string> names, addresses, portsOut;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    // Adds to the lists together, so the same index means the same target in each; libpq refuses
    // lists of unequal length.
    auto keep = [&](const std::string& address) {
      names.push_back(hosts[i]);
      addresses.push_back(address);
      if (portEach) portsOut.push_back(ports[i]);
    };
    if (needsNoLookup(hosts[i])) {
      // An empty hostaddr entry makes libpq use the host entry itself.
      keep("");
      continue;
    }
    auto at = found.find(hosts[i]);
    if (at == found.end()) continue;
    for (const std::string& address : at->second) keep(address);
  }
  PgHostList out;
  if (names.empty()) return out;
  out.host = joined(names);
  out.hostaddr = joined(addresses);
  if (portEach) out.port = joined(portsOut);
  return out;
}

Status resolvePgHosts(const std::string& conninfo, PgHostList& out) {
  out = PgHostList{};
  std::string host, hostaddr, port;
  char* error = nullptr;
  if (PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error)) {
    for (PQconninfoOption* o = options; o->keyword; ++o) {
      // Options the string does not set have a null value.
      if (!o->val) continue;
      const std::string key = o->keyword;
      if (key == "host") host = o->val;
      if (key == "hostaddr") hostaddr = o->val;
      if (key == "port") port = o->val;
    }
    PQconninfoFree(options);
  } else if (conninfo.find('=') != std::string::npos || conninfo.find("://") != std::string::npos) {
    PQfreemem(error);
    return Status::success();   // libpq refuses the string itself, with its own words
  }
  // PQconninfoParse fills in no defaults, so the environment is read here. Text with neither "="
  // nor "://" also arrives with all three empty.
  if (host.empty()) host = fromEnvironment("PGHOST");
  if (hostaddr.empty()) hostaddr = fromEnvironment("PGHOSTADDR");
  if (port.empty()) port = fromEnvironment("PGPORT");
  if (!hostaddr.empty()) return Status::success();   // addresses given: libpq looks nothing up
  std::vector<std::string> names;
  // A repeated name is looked up once; expandPgHosts still expands it at each of its places.
  for (const std::string& h : splitList(host))
    if (!needsNoLookup(h) && std::find(names.begin(), names.end(), h) == names.end()) names.push_back(h);
  if (names.empty()) return Status::success();
  // Shared with the job, which also has its own copy of the names, so neither depends on this
  // stack frame.
  auto lookups = std::make_shared<Lookups>();
  runAside([lookups, names] { lookUp(*lookups, names); });
  out = expandPgHosts(host, port, lookups->found);
  // A partial result is enough: with "a,b" and only b found, the list goes on with b alone.
  if (out.host.empty())
    return driverFailure(PgNoConnection, "could not translate host name \"" + lookups->firstName +
                                           "\" to address: " + lookups->firstReason);
  return Status::success();
}

}  // namespace rt::detail
