// The stand-in fax manager as the fax run's peer in tests: started in the
// current folder (the test's own), so its faxmng.log lands there, and ended
// with the test.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace faxtest {

// Whether any program serves the fax manager's service on the bus.
bool faxServiceOnBus();
// Waits until the service is (or is no longer) on the bus; false on timeout.
bool waitForFaxService(bool wanted);
// Ends whatever program serves the service (one the fax run started itself).
void endServingProgram();
// The arguments of the one fax manager running in the current folder (which
// the fax run started); empty when there is not exactly one.
std::vector<std::string> servingProgramArguments();

class FaxManagerPeer {
 public:
  FaxManagerPeer();
  ~FaxManagerPeer();   // stops it
  // Starts faxmng with `options` ("--refuse", "TRANSMIT Poke Sendfax recipient")
  // and waits until it serves the service.
  bool start(const std::vector<std::string>& options = {});
  // Its standard error goes to `file` from the next start on (else to the test's).
  void errorsTo(const std::string& file) { errorFile_ = file; }
  void stop();
  // The calls in faxmng.log in the current folder: the lines of its topics
  // (its JOB lines, about submitting the send, are left out).
  static std::vector<std::string> log();

 private:
  struct Process;
  std::unique_ptr<Process> process_;
  std::string errorFile_;
};

}  // namespace faxtest
