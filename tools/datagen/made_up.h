// Made-up but plausible customers and products: companies, contacts, US-style
// addresses with their city, state, zip and area code, 10-digit phone and fax
// numbers, product names with notes and whole-dollar list prices. The same
// seed gives the same records.
#pragma once
#include <cstdint>
#include <random>

#include "data/data.h"

class MadeUp {
 public:
  explicit MadeUp(std::uint32_t seed) : random_(seed) {}
  CustomersRecord customer(Long id);
  ProductsRecord product(Long id);

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::int64_t phone(int areaCode);
  std::mt19937 random_;
};
