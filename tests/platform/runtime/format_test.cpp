/*
 * Checks composite formatting in the .NET style: a format text with numbered placeholders, an
 * optional width and an optional specifier per placeholder. The tests go from parsing the format
 * text to the specifiers for integers and floating point, then to text, dates, spans, identifiers,
 * errors and user types. Most are tables of value, format and expected text. Parsing faults and
 * specifiers that do not suit the argument's type raise FormatException, while a null format text
 * raises ArgumentNullException.
 */
#include "platform/runtime/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Platform;

namespace FormatTestTypes {

struct Point {
    int x;
    int y;
};
// Found by argument-dependent lookup because it lives in the namespace of Point. It hands the
// specifier on to both coordinates, so D2 on {1, 2} gives (01, 02).
std::string FormatValue(const Point& point, std::string_view format) {
    return "(" + Platform::FormatValue(point.x, format) + ", " + Platform::FormatValue(point.y, format) + ")";
}

// Has no FormatValue overload, so formatting has to fall back on the ToString member.
struct Named {
    std::string ToString() const { return "named"; }
};

// Its ToString yields a null String, which must come out as empty text instead of an error.
struct NullableNamed {
    String ToString() const { return String(); }
};

}  // namespace FormatTestTypes

TEST(Format, CompositePlaceholdersEscapesAndAlignment) {
    EXPECT_EQ(Format("{0} Load Time: {1:F0}ms", "Boot", 1234.56), "Boot Load Time: 1235ms");
    EXPECT_EQ(Format("{0}{1}{0}", "a", std::string("b")), "aba");
    // Doubled braces are literal ones. In the second part the first two of the three opening
    // braces make one literal brace and the third opens the placeholder, giving {5}.
    EXPECT_EQ(Format("{{0}} {{{0}}}", 5), "{0} {5}");
    EXPECT_EQ(Format("a}}b{{c"), "a}b{c");
    // A positive width pads on the left and a negative one on the right; text longer than the
    // width, like the six letters in a width of 3, is kept whole.
    EXPECT_EQ(Format("[{0,5}|{0,-5}|{1,3}]", 42, "abcdef"), "[   42|42   |abcdef]");
    EXPECT_EQ(Format("[{0,6:F1}]", 2.25), "[   2.3]");
    // Width counts characters, not bytes: the accented letter takes two bytes in UTF-8 but still
    // gets two spaces of padding.
    EXPECT_EQ(Format("[{0,3}]", "é"), "[  é]");
    EXPECT_EQ(Format("[{0 , -3 }]", 1), "[1  ]");
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
    EXPECT_EQ(Format(std::string("{0}!"), 1), "1!");
    EXPECT_EQ(Format(String("{0}?"), 1), "1?");
    EXPECT_THROW(Format(String(), 1), ArgumentNullException);
}

TEST(Format, MalformedTextAndMissingArgumentsThrow) {
    // The last entry has a valid placeholder followed by a lone closing brace, which is an error
    // because a literal one has to be doubled.
    for (const char* bad : {"{", "}", "{0", "{a}", "{ 0}", "{0,}", "{0,-}", "{0:x{", "x}y", "{0}}"}) {
        EXPECT_THROW(Format(bad, 1), FormatException) << bad;
    }
    try {
        // Two arguments allow the indexes 0 and 1, so 2 is out of range and gets its own message,
        // distinct from the one for malformed text.
        Format("{0} {2}", 1, 2);
        FAIL() << "expected a FormatException";
    } catch (const FormatException& e) {
        EXPECT_EQ(
            e.Message(),
            "Index (zero based) must be greater than or equal to zero and less than the size of the argument "
            "list.");
    }
    try {
        Format("{0", 1);
        FAIL() << "expected a FormatException";
    } catch (const FormatException& e) {
        EXPECT_EQ(e.Message(), "Input string was not in a correct format.");
    }
    EXPECT_THROW(Format("{0}"), FormatException);
}

TEST(Format, IntegerSpecifiers) {
    struct Case {
        const char* format;
        std::string text;
        std::string expected;
    };
    // The text is formatted while the table is built, because the arguments have different types
    // and the type matters: X on -1 gives eight digits for an int, sixteen for int64_t and two for
    // int8_t. The precision of D counts digits without the sign, so -5 with D2 is -05.
    const Case cases[] = {
        {"{0}", Format("{0}", 42), "42"},
        {"{0:G}", Format("{0:G}", -42), "-42"},
        {"{0:D4}", Format("{0:D4}", 42), "0042"},
        {"{0:D2}", Format("{0:D2}", -5), "-05"},
        {"{0:D}", Format("{0:D}", INT64_MIN), "-9223372036854775808"},
        {"{0:X}", Format("{0:X}", 255), "FF"},
        {"{0:x4}", Format("{0:x4}", 255), "00ff"},
        {"{0:X} int", Format("{0:X}", -1), "FFFFFFFF"},
        {"{0:X} int64", Format("{0:X}", int64_t{-1}), "FFFFFFFFFFFFFFFF"},
        {"{0:X} int8", Format("{0:X}", int8_t{-1}), "FF"},
        {"{0:X} uint64", Format("{0:X}", UINT64_MAX), "FFFFFFFFFFFFFFFF"},
        {"{0:N0}", Format("{0:N0}", 1234567), "1,234,567"},
        {"{0:N0} negative", Format("{0:N0}", -1234), "-1,234"},
        {"{0:N}", Format("{0:N}", 1234), "1,234.00"},
        {"{0:F2}", Format("{0:F2}", 5), "5.00"},
        {"{0:F0}", Format("{0:F0}", 7), "7"},
        {"{0:P0}", Format("{0:P0}", 3), "300 %"},
        {"{0:E2}", Format("{0:E2}", 12345), "1.23E+004"},
        {"{0:G3}", Format("{0:G3}", 12345), "1.23E+04"},
        {"{0:00}", Format("{0:00}", 7), "07"},
        {"{0:#,##0}", Format("{0:#,##0}", 1234567), "1,234,567"},
        {"{0:0.00}", Format("{0:0.00}", 3), "3.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected) << c.format;
    }
    EXPECT_THROW(Format("{0:Q}", 5), FormatException);
}

TEST(Format, FloatingPointSpecifiers) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* format;
        const char* expected;
    };
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Rounding starts from the
    // 15-digit decimal value, not the exact binary one: 1.005 is stored slightly below that number
    // but still gives 1.01. A result that rounds to zero loses its minus sign, as -0.001 does with
    // F2.
    const Case cases[] = {
        {1.5, "{0}", "1.5"},
        {1.0, "{0}", "1"},
        {-0.0, "{0}", "0"},
        {0.1 + 0.2, "{0}", "0.3"},
        {1.0 / 3.0, "{0}", "0.333333333333333"},
        {1e14, "{0}", "100000000000000"},
        {1e15, "{0}", "1E+15"},
        {1e16, "{0}", "1E+16"},
        {1e17, "{0}", "1E+17"},
        {-60.0, "{0}", "-60"},
        {123456789012345678.0, "{0}", "1.23456789012346E+17"},
        {0.0001, "{0}", "0.0001"},
        {0.00001, "{0}", "1E-05"},
        {1e300, "{0}", "1E+300"},
        {std::numeric_limits<double>::max(), "{0:R}", "1.7976931348623157E+308"},
        {std::nan(""), "{0}", "NaN"},
        {std::nan(""), "{0:F2}", "NaN"},
        {inf, "{0}", "Infinity"},
        {-inf, "{0:N0}", "-Infinity"},
        {1234.56, "{0:F0}", "1235"},
        {2.5, "{0:F0}", "3"},
        {-2.5, "{0:F0}", "-3"},
        {0.4, "{0:F0}", "0"},
        {0.125, "{0:F2}", "0.13"},
        {1.005, "{0:F2}", "1.01"},
        {-0.001, "{0:F2}", "0.00"},
        {2.0, "{0:F}", "2.00"},
        {0.000123, "{0:F5}", "0.00012"},
        {1e20, "{0:F0}", "100000000000000000000"},
        {1234.5, "{0:N}", "1,234.50"},
        {-1234.567, "{0:N2}", "-1,234.57"},
        {999.995, "{0:N2}", "1,000.00"},
        {2.675, "{0:F2}", "2.68"},
        {0.125, "{0:P}", "12.50 %"},
        {0.5, "{0:P0}", "50 %"},
        {1234.5678, "{0:E}", "1.234568E+003"},
        {0.0, "{0:e2}", "0.00e+000"},
        {0.000123, "{0:E1}", "1.2E-004"},
        {1234.5678, "{0:G6}", "1234.57"},
        {3.14159, "{0:0.00}", "3.14"},
        {2.0, "{0:0.#}", "2"},
        {2.25, "{0:0.#}", "2.3"},
        {0.5, "{0:#.##}", ".5"},
        {0.25, "{0:0%}", "25%"},
        {-1234.5, "{0:#,##0.0}", "-1,234.5"},
        {-0.001, "{0:0.00}", "0.00"},
        {-5.0, "{0:0;(0)}", "(5)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format << " of " << c.value;
    }
    // Floats are checked apart from the table, whose value field is a double and would widen them:
    // 0.1f would then show digits beyond its own precision.
    EXPECT_EQ(Format("{0}", 0.1f), "0.1");
    EXPECT_EQ(Format("{0}", 1234567.0f), "1234567");
    EXPECT_EQ(Format("{0}", 1e8f), "1E+08");
    EXPECT_EQ(Format("{0}", 1e9f), "1E+09");
    EXPECT_EQ(Format("{0}", 3.4028235e38f), "3.402823E+38");
    EXPECT_THROW(Format("{0:D}", 1.5), FormatException);

    // The runtime's digit counts: 15 for a double, 7 for a float; "R" 15 (7) when they read back,
    // else 17 (9); the fixed, number, scientific and percent forms round the 15-digit value.
    const Case runtime[] = {
        {0.1 + 0.2, "{0:G}", "0.3"},
        {0.1 + 0.2, "{0:R}", "0.30000000000000004"},
        {0.1, "{0:R}", "0.1"},
        {1e15, "{0:R}", "1E+15"},
        {123456789012345.0, "{0}", "123456789012345"},
        {1234567890123456.0, "{0}", "1.23456789012346E+15"},
        {-0.0, "{0:G}", "0"},
        {-0.0, "{0:F2}", "0.00"},
        {-0.0, "{0:R}", "0"},
        {0.49999999999999994, "{0:F0}", "1"},
        {0.49999999999999994, "{0:N0}", "1"},
        {0.49999999999999994, "{0:P0}", "50 %"},
        {0.49999999999999994, "{0:E0}", "5E-001"},
        {0.49999999999999994, "{0:R}", "0.49999999999999994"},
        {1.0 / 3.0, "{0:G17}", "0.33333333333333331"},
        {1.0 / 3.0, "{0:E15}", "3.333333333333333E-001"},
        {1.0 / 3.0, "{0:0.0000000000000000}", "0.3333333333333330"},
    };
    for (const auto& c : runtime) {
        EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format << " of " << c.value;
    }
    struct SingleCase {
        float value;
        const char* format;
        const char* expected;
    };
    // 16777216 has eight digits, one more than a float shows by default, so it turns to scientific
    // form with seven, while R keeps the full number.
    const SingleCase singles[] = {
        {16777216.0f, "{0}", "1.677722E+07"},
        {16777216.0f, "{0:R}", "16777216"},
        {0.1f, "{0:R}", "0.1"},
        {1.0f / 3.0f, "{0}", "0.3333333"},
        {1.0f / 3.0f, "{0:R}", "0.333333343"},
        {2.5f, "{0:F0}", "3"},
        {-0.0f, "{0}", "0"},
    };
    for (const auto& c : singles) {
        EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format << " of " << c.value;
    }
    EXPECT_THROW(Format("{0:X}", 1.5), FormatException);
}

TEST(Format, TextBoolAndNullArguments) {
    const char* nullText = nullptr;
    EXPECT_EQ(Format("{0}|{1}", true, false), "True|False");
    EXPECT_EQ(Format("{0}{1}", 'x', std::string_view("yz")), "xyz");
    EXPECT_EQ(Format("[{0}][{1}][{2}]", String(), String(""), String("s")), "[][][s]");
    // A null C string counts as empty text, so it must not be read as a pointer to characters.
    EXPECT_EQ(Format("[{0}]", nullText), "[]");
    EXPECT_EQ(Format("[{0,3}]", String()), "[   ]");
    List<bool> flags{true, false};
    EXPECT_EQ(Format("{0}{1}", flags[0], flags[1]), "TrueFalse");
}

TEST(Format, RuntimeValueTypes) {
    const DateTime when(2024, 3, 15, 14, 5, 9, DateTimeKind::Utc);
    EXPECT_EQ(Format("{0} Start Load Time: {1:G}", "Load", when),
              "Load Start Load Time: 03/15/2024 14:05:09");
    EXPECT_EQ(Format("{0}", when), "03/15/2024 14:05:09");
    EXPECT_EQ(Format("{0:yyyy-MM-dd}", when), "2024-03-15");
    EXPECT_EQ(Format("{0:o}", when), "2024-03-15T14:05:09.0000000Z");

    const TimeSpan span(1, 2, 3, 4, 500);
    EXPECT_EQ(Format("{0}", span), "1.02:03:04.5000000");
    EXPECT_EQ(Format("{0:c}", span), "1.02:03:04.5000000");
    // In a custom span format a colon is no plain literal and has to be escaped; the unescaped one
    // below throws. The days are left out because the format does not ask for them.
    EXPECT_EQ(Format("{0:hh\\:mm\\:ss}", span), "02:03:04");
    EXPECT_THROW(Format("{0:hh:mm}", span), FormatException);

    const Guid guid = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(Format("{0}", guid), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(Format("{0:N}", guid), "00112233445566778899aabbccddeeff");
}

TEST(Format, ExceptionsUseTheirFullTextForm) {
    const InvalidOperationException error("boom", std::make_shared<ArgumentException>("bad"));
    EXPECT_EQ(Format("{0}", error), error.ToString());
    EXPECT_NE(error.ToString().find("System.ArgumentException: bad"), std::string::npos);

    const ExceptionPtr shared = std::make_shared<TimeoutException>("late");
    EXPECT_EQ(Format("failed: {0}", shared), "failed: System.TimeoutException: late");
    // A pointer to a derived, const error type must give the same full text as the base pointer
    // type does.
    const std::shared_ptr<const InvalidOperationException> typed =
        std::make_shared<InvalidOperationException>("typed");
    EXPECT_EQ(Format("{0}", typed), "System.InvalidOperationException: typed");
    EXPECT_EQ(Format("[{0}]", ExceptionPtr()), "[]");
    // A standard exception has no runtime type name to show, so its what() text stands alone.
    EXPECT_EQ(Format("{0}", std::runtime_error("plain")), "plain");
}

TEST(Format, LaterTypesJoinThroughFormatValueOrToString) {
    EXPECT_EQ(Format("{0:D2}", FormatTestTypes::Point{1, 2}), "(01, 02)");
    EXPECT_EQ(Format("{0}", FormatTestTypes::Named{}), "named");
    EXPECT_EQ(Format("[{0}]", FormatTestTypes::NullableNamed{}), "[]");
    // A shared pointer is formatted through the object it points to, and a null one gives empty
    // text.
    EXPECT_EQ(Format("{0}", std::make_shared<FormatTestTypes::Named>()), "named");
    EXPECT_EQ(Format("[{0}]", std::shared_ptr<FormatTestTypes::Named>()), "[]");
}
