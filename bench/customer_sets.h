// The SQLite data sets of CUSTOMERS that the benchmarks read (the server
// bench copies them to the server): one folder a size under the build folder,
// made with zentil-datagen when missing.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zbench {

inline std::string folderFor(int records) {
  return std::string(ZENTIL_BINARY_DIR) + "/bench-data/customers-" + std::to_string(records);
}

inline bool makeFolder(int records) {
  std::string folder = folderFor(records);
  if (std::filesystem::exists(folder + "/CUSTOMERS.db")) return true;
  // The generator writes SQLite files even when the caller has chosen a server.
  std::string command = std::string("env -u ZENTIL_DATABASE ") + ZENTIL_DATAGEN + " " + folder + " --customers " +
                        std::to_string(records) + " --products 0 >&2";
  return std::system(command.c_str()) == 0;
}

// Makes the folder's data set the one the driver opens next (SelectData).
inline void selectFolder(int records) { std::filesystem::current_path(folderFor(records)); }

}  // namespace zbench
