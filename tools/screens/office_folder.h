// The office the screenshots show: a fresh temporary folder, made the current
// folder, with made-up customers and products from zentil-datagen, one
// settings record and the program's about text.
#pragma once
#include <string>

#include "runtime/status.h"

struct OfficeFolder {
  std::string path;
};

// Makes the folder and its files; the program then runs in it.
rt::Status MakeOfficeFolder(OfficeFolder& office, int customers, int products);
// Leaves the folder and removes it.
void RemoveOfficeFolder(const OfficeFolder& office);
