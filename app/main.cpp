// The program: initialise the global data, run MAIN in the Qt frame, end.
#include "data/data.h"
#include "app/procedures.h"
#include "runtime/qt/application.h"

int main(int argc, char** argv) {
  InitializeGlobals();
  return rt::qt::runApplication(argc, argv, MAIN);
}
