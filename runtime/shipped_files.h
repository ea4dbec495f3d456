// Files the program ships with (its about text, its manual, its icon): looked
// up in the installed share folder beside the program's bin folder
// (<prefix>/bin/zentil → <prefix>/share), then, for a program run from its
// build tree, in the source tree's share/ folder, which holds the same files
// in the same places.
#pragma once
#include <string>
#include <vector>

namespace rt {

// The first existing copy of `relative` ("zentil/zentil.txt") below one of
// the share folders; empty when there is none.
std::string shippedFile(const std::string& relative);

// The share folders looked in, in order.
std::vector<std::string> shippedFolders();
// Puts other folders in their place (tests); an empty list brings back the
// program's own.
void setShippedFolders(std::vector<std::string> folders);

}  // namespace rt
