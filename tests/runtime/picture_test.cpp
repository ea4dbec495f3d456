// Display pictures and field values: what each picture of the program shows,
// what typed text it takes or rejects, and how fields cut and pad.
#include <gtest/gtest.h>

#include <string>

#include "runtime/fields.h"
#include "runtime/picture.h"

namespace {

using rt::Decimal;
using rt::FieldRef;
using rt::Str;

// Checks pictures in both directions, mostly by tables: a value is formatted and compared with its
// text, or a typed text is taken into a field and both the verdict and the stored value are
// compared. The last tests work on the fields directly, cutting, padding and refusing numbers that
// do not fit. Two rules run through them: widths count bytes but do not split a character, and a
// refused number leaves the field as it was.
struct Shown {
  const char* picture;
  std::int64_t value;
  const char* text;
};

TEST(PictureFormat, NumbersAndPatterns) {
  // A number is set to the right of its width, sign included, and shown as # when it does not fit:
  // -1234567890 needs eleven places in n10. A pattern is filled from the right instead, so
  // 15551234567 loses its leading 1 and 1234567 gets zeros in front. A < shows a leading zero as a
  // blank.
  const Shown cases[] = {
      {"n10", 0, "         0"},
      {"n10", 42, "        42"},
      {"n10", -42, "       -42"},
      {"n10", 999999999, " 999999999"},
      {"n10", 2147483647, "2147483647"},
      {"n10", 12345678901, "##########"},
      {"n10", -1234567890, "##########"},
      {"n2", 7, " 7"},
      {"N2", 10, "10"},
      {"n2", 100, "##"},
      {"n2", -5, "-5"},
      {"n4", 1234, "1234"},
      {"n5", 3, "    3"},
      {"@n10@", 5, "         5"},
      {"P(###)###-####P", 5551234567, "(555)123-4567"},
      {"P(###)###-####P", 0, "(000)000-0000"},
      {"P(###)###-####P", 1234567, "(000)123-4567"},
      {"P(###)###-####P", 15551234567, "(555)123-4567"},
      {"pPage <<<#p", 1, "Page    1"},
      {"pPage <<<#p", 0, "Page    0"},
      {"pPage <<<#p", 10, "Page   10"},
      {"pPage <<<#p", 1234, "Page 1234"},
      {"s5", 123456, "12345"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::formatNumber(c.picture, c.value), c.text) << c.picture << " " << c.value;
}

TEST(PictureFormat, TextIsCutToTheWidthWithoutSplittingACharacter) {
  EXPECT_EQ(rt::formatText("s5", "Oregon"), "Orego");
  EXPECT_EQ(rt::formatText("s5", "OR"), "OR");
  EXPECT_EQ(rt::formatText("s2", "Öl"), "Ö");  // "Ö" takes two bytes
  // A number picture reads the text as a number and sets it to the right again.
  EXPECT_EQ(rt::formatText("n10", " 12"), "        12");
}

TEST(PictureFormat, ShowsTheFieldsOwnValue) {
  Str<40> company("Acme Supply");
  Decimal<6> phone(5035550100);
  rt::Long id = 17;
  rt::Byte flag = 1;
  std::string text = "free text";
  EXPECT_EQ(rt::format("s40", company), "Acme Supply");
  EXPECT_EQ(rt::format("P(###)###-####P", phone), "(503)555-0100");
  EXPECT_EQ(rt::format("n10", id), "        17");
  EXPECT_EQ(rt::format("n2", flag), " 1");
  // A plain string has no width of its own, so it is passed through a FieldRef and the picture
  // does the cutting.
  EXPECT_EQ(rt::format("s4", FieldRef(text)), "free");
}

// A refused text must not touch the field, so each refused case expects the 77 it started with.
struct Typed {
  const char* picture;
  const char* text;
  bool taken;
  std::int64_t stored;  // the field's value afterwards (it starts at 77)
};

// The same typed text into a LONG, a DECIMAL(5) and a DECIMAL(6).
TEST(PictureTake, NumbersIntoTheirFields) {
  // Blanks around a number are dropped, but not inside it, and blank text counts as 0. 2147483648
  // has ten digits and passes the picture, so it is the LONG that refuses it.
  const Typed intoLong[] = {
      {"n10", "123", true, 123},
      {"n10", "  -45 ", true, -45},
      {"n10", "+8", true, 8},
      {"n10", "", true, 0},
      {"n10", "   ", true, 0},
      {"n10", "0000000042", true, 42},
      {"n10", "2147483647", true, 2147483647},
      {"n10", "2147483648", false, 77},   // beyond a LONG
      {"n10", "12345678901", false, 77},  // beyond the picture
      {"n10", "12a", false, 77},
      {"n10", "1 2", false, 77},
      {"n10", "1.5", false, 77},
      {"n10", "1,000", false, 77},
      {"n10", "-", false, 77},
      {"n2", "10", true, 10},
      {"N2", "100", false, 77},
      {"n4", " 12 ", true, 12},
  };
  for (const auto& c : intoLong) {
    // A new field for each case, so that no result carries over.
    rt::Long field = 77;
    EXPECT_EQ(rt::take(c.picture, c.text, field), c.taken) << c.picture << " '" << c.text << "'";
    EXPECT_EQ(field, c.stored) << c.picture << " '" << c.text << "'";
  }

  const Typed intoDecimal5[] = {
      {"n10", "999999999", true, 999999999},
      {"n10", "-999999999", true, -999999999},
      {"n10", "1000000000", false, 77},  // ten digits: more than the field holds
  };
  for (const auto& c : intoDecimal5) {
    Decimal<5> field(77);
    EXPECT_EQ(rt::take(c.picture, c.text, field), c.taken) << c.text;
    EXPECT_EQ(field.value, c.stored) << c.text;
  }

  // Brackets, hyphens and blanks are skipped, while letters and dots refuse the text. The limit is
  // the field's and not the picture's: eleven digits are stored although the picture has ten
  // places.
  const Typed intoPhone[] = {
      {"P(###)###-####P", "(555)123-4567", true, 5551234567},
      {"P(###)###-####P", "5551234567", true, 5551234567},
      {"P(###)###-####P", " 555 123-4567 ", true, 5551234567},
      {"P(###)###-####P", "15551234567", true, 15551234567},   // 11 digits fit DECIMAL(6)
      {"P(###)###-####P", "155512345678", false, 77},          // 12 do not
      {"P(###)###-####P", "", true, 0},
      {"P(###)###-####P", "(555)CALL-NOW", false, 77},
      {"P(###)###-####P", "555.123.4567", false, 77},
  };
  for (const auto& c : intoPhone) {
    Decimal<6> field(77);
    EXPECT_EQ(rt::take(c.picture, c.text, field), c.taken) << c.text;
    EXPECT_EQ(field.value, c.stored) << c.text;
  }
}

TEST(PictureTake, ByteHoldsOnlyZeroTo255) {
  rt::Byte flag = 1;
  EXPECT_TRUE(rt::take("n3", "255", flag));
  EXPECT_EQ(flag, 255);
  // Both 256 and -1 fit the three places of n3; it is the range of the byte that refuses them.
  EXPECT_FALSE(rt::take("n3", "256", flag));
  EXPECT_FALSE(rt::take("n3", "-1", flag));
  EXPECT_EQ(flag, 255);
}

TEST(PictureTake, TextIsCutToThePictureAndPadded) {
  Str<5> zip("12345");
  // Text that is too long is cut and still counts as taken, unlike a number.
  EXPECT_TRUE(rt::take("s5", "97201-1234", zip));
  EXPECT_EQ(zip.raw(), "97201");
  EXPECT_TRUE(rt::take("s5", "OR", zip));
  EXPECT_EQ(zip.raw(), "OR   ");

  // A picture narrower than the field cuts to the picture.
  Str<40> company;
  EXPECT_TRUE(rt::take("s35", std::string(40, 'x'), company));
  EXPECT_EQ(company.trimmed(), std::string(35, 'x'));
  EXPECT_EQ(company.raw().substr(35), "     ");

  // Typed text is cut without splitting a character: "é" is two bytes.
  Str<2> state;
  // Two bytes would end in the middle of the second character, so it is dropped whole and a blank
  // fills its place.
  EXPECT_TRUE(rt::take("s2", "aé", state));
  EXPECT_EQ(state.raw(), "a ");
}

TEST(Fields, StringsCutWithoutSplittingACharacterAndPad) {
  EXPECT_EQ(rt::cutUtf8("abcdef", 3), "abc");
  EXPECT_EQ(rt::cutUtf8("ab", 3), "ab");
  EXPECT_EQ(rt::cutUtf8("a€b", 2), "a");     // "€" is three bytes
  EXPECT_EQ(rt::cutUtf8("a€b", 4), "a€");
  EXPECT_EQ(rt::cutUtf8("😀x", 3), "");      // four bytes
  // Five continuation bytes with no character start to go back to, so the cut stays at two bytes.
  EXPECT_EQ(rt::cutUtf8("\x80\x80\x80\x80\x80", 2), "\x80\x80");  // not UTF-8: plain cut

  Str<6> s("Zürich!");  // eight bytes ("ü" takes two) cut to six
  EXPECT_EQ(s.raw(), "Züric");
  FieldRef ref(s);
  // Writes through to s: five bytes and one blank to fill six. Reading through the reference
  // leaves the blank off.
  ref.setText("Köln");
  EXPECT_EQ(s.raw(), "Köln ");
  EXPECT_EQ(ref.text(), "Köln");
  ref.clear();
  EXPECT_TRUE(s.blank());

  std::string text;
  // The limit of 4 stands in for the width that a plain string does not have.
  FieldRef limited(text, 4);
  limited.setText("abcdef");
  EXPECT_EQ(text, "abcd");
}

TEST(Fields, NumbersStoreOnlyWhatFits) {
  // The argument counts digits. DECIMAL(5) holds nine and DECIMAL(6) eleven, two for each byte
  // less one.
  EXPECT_EQ(rt::decimalLimit(9), 999999999);
  EXPECT_EQ(rt::decimalLimit(11), 99999999999);

  Decimal<5> price(5);
  FieldRef ref(price);
  EXPECT_TRUE(ref.setNumber(-999999999));
  EXPECT_FALSE(ref.setNumber(1000000000));
  EXPECT_EQ(price.value, -999999999);
  EXPECT_EQ(ref.text(), "-999999999");

  rt::Long id = 3;
  FieldRef idRef(id);
  // 2147483648, one more than a LONG can hold.
  EXPECT_FALSE(idRef.setNumber(std::int64_t{1} << 31));
  EXPECT_EQ(id, 3);
  idRef.setText(" 42 ");
  EXPECT_EQ(idRef.number(), 42);
  // Setting text does not refuse as take does: what is not a number stores 0, and the 42 is gone.
  idRef.setText("forty-two");
  EXPECT_EQ(id, 0);

  // A number into a string: its digits, when they fit.
  Str<3> code;
  FieldRef codeRef(code);
  EXPECT_TRUE(codeRef.setNumber(12));
  EXPECT_EQ(code.raw(), "12 ");
  EXPECT_EQ(codeRef.number(), 12);
  // Four digits in three places are refused and not cut, since 123 would be a different number.
  EXPECT_FALSE(codeRef.setNumber(1234));
  EXPECT_EQ(code.raw(), "12 ");
}

}  // namespace
