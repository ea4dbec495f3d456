// The word lists and how records are made from them.
#include "made_up.h"

#include <string>

namespace {

// The length comes from the array's type, so a list can grow or shrink without a number to update.
// A plain pointer does not match the parameter, so passing one fails to compile instead of giving
// a wrong length.
template <class T, int N>
constexpr int count(const T (&)[N]) {
  return N;
}

// The draws in customer() and product() are positions in these lists. Adding, removing or moving
// an entry therefore changes which records a given seed produces.
const char* const firstNames[] = {"James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda",
                                  "David", "Elizabeth", "William", "Barbara", "Richard", "Susan", "Joseph", "Jessica",
                                  "Thomas", "Sarah", "Carlos", "Karen", "Daniel", "Lisa", "Matthew", "Nancy",
                                  "Anthony", "Betty", "Mark", "Sandra", "Steven", "Ashley", "Kevin", "Emily", "Brian",
                                  "Donna", "George", "Michelle", "Edward", "Carol", "Ronald", "Amanda", "Wei", "Priya"};
const char* const lastNames[] = {"Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis",
                                 "Rodriguez", "Martinez", "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson",
                                 "Thomas", "Taylor", "Moore", "Jackson", "Martin", "Lee", "Perez", "Thompson", "White",
                                 "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson", "Walker", "Young",
                                 "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores", "Green",
                                 "Adams", "Nelson", "Baker", "Hall", "Rivera", "Campbell", "Mitchell", "Carter"};
const char* const companyWords[] = {"Acme", "Summit", "Pioneer", "Liberty", "Keystone", "Harbor", "Evergreen",
                                    "Frontier", "Granite", "Heritage", "Lakeside", "Meridian", "Northwind",
                                    "Oakwood", "Pinnacle", "Redwood", "Silverline", "Tristate", "Union", "Valley",
                                    "Westfield", "Bluebird", "Cardinal", "Crescent", "Delta", "Eagle", "Falcon"};
const char* const trades[] = {"Plumbing Supply", "Office Products", "Hardware", "Electric", "Foods", "Printing",
                              "Auto Parts", "Medical Supply", "Building Materials", "Packaging", "Industries",
                              "Distributors", "Trading", "Logistics", "Paper", "Tool & Die", "Textiles"};
// The empty entry stands for a company without a suffix, one draw in eight. customer() tests for
// it before adding the blank in front.
const char* const suffixes[] = {"Inc", "LLC", "Co", "Corp", "Ltd", "& Sons", "Group", ""};
const char* const streets[] = {"Main", "Oak", "Pine", "Maple", "Cedar", "Elm", "Washington", "Lake", "Hill",
                               "Park", "Walnut", "Sunset", "Lincoln", "Jackson", "Church", "Highland", "Mill",
                               "River", "Spring", "Ridge", "Franklin", "Adams", "Chestnut", "Madison", "Meadow"};
const char* const streetKinds[] = {"St", "Ave", "Rd", "Blvd", "Dr", "Ln", "Way", "Ct", "Pkwy"};

// One row keeps city, state, zip and area code together, so a customer's address and phone numbers
// agree with each other.
struct Place {
  const char* city;
  const char* state;
  int zip;        // first zip of the city
  int areaCode;
};
// Zips that begin with 0 are written without it (Boston is 2108), because a leading 0 would make
// the literal octal. customer() puts the zero back.
const Place places[] = {
    {"New York", "NY", 10001, 212},   {"Los Angeles", "CA", 90001, 213}, {"Chicago", "IL", 60601, 312},
    {"Houston", "TX", 77001, 713},    {"Phoenix", "AZ", 85001, 602},     {"Philadelphia", "PA", 19102, 215},
    {"San Antonio", "TX", 78201, 210}, {"San Diego", "CA", 92101, 619},  {"Dallas", "TX", 75201, 214},
    {"San Jose", "CA", 95101, 408},   {"Austin", "TX", 73301, 512},      {"Jacksonville", "FL", 32099, 904},
    {"Columbus", "OH", 43004, 614},   {"Charlotte", "NC", 28201, 704},   {"Indianapolis", "IN", 46201, 317},
    {"Seattle", "WA", 98101, 206},    {"Denver", "CO", 80201, 303},      {"Boston", "MA", 2108, 617},
    {"Nashville", "TN", 37201, 615},  {"Detroit", "MI", 48201, 313},     {"Portland", "OR", 97201, 503},
    {"Las Vegas", "NV", 89101, 702},  {"Memphis", "TN", 37501, 901},     {"Louisville", "KY", 40201, 502},
    {"Baltimore", "MD", 21201, 410},  {"Milwaukee", "WI", 53201, 414},   {"Albuquerque", "NM", 87101, 505},
    {"Tucson", "AZ", 85701, 520},     {"Fresno", "CA", 93650, 559},      {"Sacramento", "CA", 94203, 916},
    {"Kansas City", "MO", 64101, 816}, {"Atlanta", "GA", 30301, 404},    {"Omaha", "NE", 68101, 402},
    {"Raleigh", "NC", 27601, 919},    {"Miami", "FL", 33101, 305},       {"Minneapolis", "MN", 55401, 612},
    {"Tulsa", "OK", 74101, 918},      {"Cleveland", "OH", 44101, 216},   {"Wichita", "KS", 67201, 316},
    {"New Orleans", "LA", 70112, 504}, {"Boise", "ID", 83701, 208},      {"Salt Lake City", "UT", 84101, 801},
    {"Birmingham", "AL", 35203, 205}, {"Richmond", "VA", 23218, 804},    {"Des Moines", "IA", 50301, 515},
    {"Hartford", "CT", 6101, 860},    {"Providence", "RI", 2901, 401},   {"Anchorage", "AK", 99501, 907},
    {"Honolulu", "HI", 96801, 808},   {"Burlington", "VT", 5401, 802},   {"Charleston", "WV", 25301, 304},
};

const char* const productKinds[] = {"Widget", "Gasket", "Valve", "Bracket", "Hinge", "Fitting", "Bearing",
                                    "Clamp", "Coupler", "Flange", "Sprocket", "Spindle", "Caster", "Toner",
                                    "Stapler", "Binder", "Ledger", "Lamp", "Cable", "Switch", "Relay"};
const char* const productMakes[] = {"Brass", "Steel", "Nylon", "Copper", "Deluxe", "Heavy", "Compact", "Mini",
                                    "Pro", "Classic", "Standard", "Econo", "Super", "Ultra", "Alloy", "Oak"};
// At least two notes are needed: product() draws the second one from count - 1 choices, and pick()
// needs a range of at least one.
const char* const productNotes[] = {
    "Ships in boxes of ten.",
    "Special order: allow three weeks for delivery.",
    "Replaces the discontinued model; same mounting holes.",
    "Volume discount of 5% on orders over one hundred units.",
    "Available in black, white and grey.",
    "Rated for outdoor use; rust-proof finish.",
    "Our best seller last season.",
    "Includes mounting hardware and instructions.",
    "Limited stock at the warehouse; call before ordering large quantities.",
    "Meets current safety standards.",
};

}  // namespace

// Puts ten digits together as one number: area code, three digits from 200 to 999, then four from
// 0 to 9999. With 312, a draw of 355 and a draw of 1234 this gives 3120000000 + 5550000 + 1234 =
// 3125551234. The LL factors keep the sum in 64 bits, since 312 * 10000000 is already too large
// for a 32-bit int.
std::int64_t MadeUp::phone(int areaCode) {
  return areaCode * 10000000LL + (200 + pick(800)) * 10000LL + pick(10000);
}

// The id is only stored and does not affect the draws. They all come from the object's one
// generator, so a record depends on the seed and on every draw before it; one draw more or less
// here changes the rest of this record and those made after it.
CustomersRecord MadeUp::customer(Long id) {
  CustomersRecord r;
  r.CUSTOMERID = id;
  // One company in three is named after a person, the others after a word from the list.
  std::string company = pick(3) == 0 ? std::string(lastNames[pick(count(lastNames))])
                                     : std::string(companyWords[pick(count(companyWords))]);
  company += std::string(" ") + trades[pick(count(trades))];
  const char* suffix = suffixes[pick(count(suffixes))];
  if (*suffix) company += std::string(" ") + suffix;
  r.COMPANY = company;
  r.CONTACT = std::string(firstNames[pick(count(firstNames))]) + " " + lastNames[pick(count(lastNames))];
  // House numbers run from 1 to 9899, as pick(9899) gives 0 to 9898.
  r.ADDRESS = std::to_string(1 + pick(9899)) + " " + streets[pick(count(streets))] + " " +
              streetKinds[pick(count(streetKinds))];
  const Place& place = places[pick(count(places))];
  r.CITY = place.city;
  r.STATE = place.state;
  // The zip is one of the 40 numbers starting at the city's first, so Boston gets 2108 to 2147.
  std::string zip = std::to_string(place.zip + pick(40));
  // Pads to five digits: 2113 has four, so one zero goes in front and gives "02113". The
  // subtraction is unsigned, so a zip of more than five digits would ask for a huge string; the
  // highest possible here is 99501 + 39 = 99540.
  r.ZIP = std::string(5 - zip.size(), '0') + zip;
  r.PHONE = phone(place.areaCode);
  // One customer in five gets 0, meaning no fax. The others get a number in the same area code as
  // their phone.
  r.FAX = pick(5) == 0 ? 0 : phone(place.areaCode);   // not every customer has a fax
  return r;
}

ProductsRecord MadeUp::product(Long id) {
  ProductsRecord r;
  r.PRODUCTSID = id;
  r.PRODUCT = std::string(productMakes[pick(count(productMakes))]) + " " + productKinds[pick(count(productKinds))];
  int first = pick(count(productNotes));
  std::string notes = productNotes[first];
  // Half the products get a second note, which is never the first one again: the step from `first`
  // is 1 to 9 places in a ring of ten. With first = 7 and a draw of 4, (7 + 1 + 4) % 10 picks note
  // 2.
  if (pick(2)) notes += std::string(" ") + productNotes[(first + 1 + pick(count(productNotes) - 1)) % count(productNotes)];
  r.NOTES = notes;
  // The inner draw chooses the range: one product in ten costs 1 to 250000, the others 1 to 5000.
  r.LISTPRICE = 1 + pick(pick(10) == 0 ? 250000 : 5000);
  return r;
}
