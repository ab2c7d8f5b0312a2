// Outside files the engine reads whole: nesting, size and file kind are bounded, and nothing that
// is refused hangs or crashes the reader.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/system/AtomicFile.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/ContentFile.h"
#include "tests/platform/engine/system/TestSupport.h"

namespace engine {
namespace {
using test::TempDir;
using ::testing::HasSubstr;

// Wraps the number 1 in depth levels: Nested(2) is [[1]], and with the object strings it is
// {"a":{"a":1}}.
std::string Nested(int depth, const char* open = "[", const char* close = "]") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += "1";
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

TEST(BoundedJsonTest, NestingUpToTheLimitParsesAndDeeperIsRefusedBeforeItCanOverflow) {
    // 64 opening brackets, the digit and 64 closing brackets make 129 characters, so the deepest
    // accepted text comes back complete.
    EXPECT_EQ(ParseJson(Nested(kMaxJsonDepth)).dump().size(), 2u * kMaxJsonDepth + 1);
    EXPECT_NO_THROW(ParseOrderedJson(Nested(kMaxJsonDepth)));
    // Objects count as arrays do; a million levels are refused as quickly as one more.
    for (const std::string& deep :
         {Nested(kMaxJsonDepth + 1), Nested(1'000'000), Nested(kMaxJsonDepth + 1, "{\"a\":", "}")}) {
        try {
            ParseJson(deep);
            ADD_FAILURE() << "accepted " << deep.size() << " bytes of nesting";
        } catch (const JsonDepthError& e) {
            EXPECT_THAT(e.what(), HasSubstr("nested deeper than 64 levels"));
        }
        // The plain and the ordered parser must keep the same limit, so each text goes through
        // both.
        EXPECT_THROW(ParseOrderedJson(deep), JsonDepthError);
    }
    // A caller can set a lower limit: three levels against two allowed.
    EXPECT_THROW(ParseJson(Nested(3), 2), JsonDepthError);
    // The byte C3 starts a two-byte character, but the closing quote follows where the second byte
    // should be. Ordinary syntax errors like these keep nlohmann's own exception type, apart from
    // the limit errors.
    EXPECT_THROW(ParseJson("\"\xc3\""), nlohmann::json::parse_error);  // invalid UTF-8
    EXPECT_THROW(ParseJson("[1, 2"), nlohmann::json::parse_error);     // truncated
    EXPECT_THROW(ParseJson(""), nlohmann::json::parse_error);
}

TEST(BoundedJsonTest, AKeyGivenTwiceInOneObjectIsRefusedNamingTheKeyAndTheObject) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Objects are named by JSON Pointer. List positions count from 0, so the second item of "list"
    // is /list/1. Inside a key, / is written ~1 and ~ is written ~0, which turns "a/b" and "k~"
    // into /a~1b/k~0. The outermost object has an empty pointer and is named in words.
    const Case cases[] = {
        {R"({"a": 1, "a": 2})", R"(duplicate key "a" in the top-level object)"},
        {R"({"s": {"x": 1}, "s": {"y": 2}})", R"(duplicate key "s" in the top-level object)"},
        {R"({"list": [{"id": 1}, {"id": 2, "id": 3}]})", R"(duplicate key "id" in object "/list/1")"},
        {R"({"a/b": {"k~": {"q": 0, "q": 0}}})", R"(duplicate key "q" in object "/a~1b/k~0")"},
        {R"([{"a": 1}, {"b": {"c": 0, "c": 1}}])", R"(duplicate key "c" in object "/1/b")"},
        // Past the members an ordered object scans, its keys are looked up in a set.
        {R"({"k0":0,"k1":0,"k2":0,"k3":0,"k4":0,"k5":0,"k6":0,"k7":0,"k8":0,"k9":0,"k10":0,"k11":0,
            "k12":0,"k13":0,"k14":0,"k15":0,"k16":0,"k17":0,"k3":1})",
         R"(duplicate key "k3" in the top-level object)"},
    };
    for (const Case& c : cases) {
        for (int ordered = 0; ordered < 2; ++ordered) {
            try {
                // The two parsers return different types; the casts to void let them share one
                // conditional expression.
                ordered ? (void)ParseOrderedJson(c.text) : (void)ParseJson(c.text);
                ADD_FAILURE() << "accepted " << c.text;
            } catch (const JsonDuplicateKeyError& e) {
                // Compares the whole message, so a change of wording in the reader must be made
                // here too.
                EXPECT_STREQ(e.what(), c.says) << c.text;
            }
        }
    }
    // The same key in sibling objects is no duplicate, and order is kept where it is asked for.
    const auto doc = ParseOrderedJson(R"({"z": {"a": 1}, "y": [{"a": 2}, {"a": 3}], "b": null})");
    EXPECT_EQ(doc.dump(), R"({"z":{"a":1},"y":[{"a":2},{"a":3}],"b":null})");
    // The plain parser sorts keys, so "a" comes out before "z" although it was written second.
    EXPECT_EQ(ParseJson(R"({"z": 1, "a": [true, 1.5, -2, "t"]})").dump(), R"({"a":[true,1.5,-2,"t"],"z":1})");
}

// The value with every number's kind, which == and dump() do not tell apart (1 from 1u).
template <class J>
std::string Typed(const J& j) {
    // Builds the text recursively, putting the type number before each scalar: an unsigned 1 gives
    // 61, the float 1.0 gives 71.0 and the list [1] gives [61,]. Two documents match here only if
    // structure, values and number kinds agree.
    std::string out;
    if (j.is_structured()) {
        out += j.is_array() ? "[" : "{";
        for (auto it = j.begin(); it != j.end(); ++it)
            out += (j.is_object() ? it.key() + ":" : "") + Typed(*it) + ",";
        return out + (j.is_array() ? "]" : "}");
    }
    // The replace handler keeps dump() from throwing on bytes that are not valid UTF-8, so a
    // string wrongly let through would show up as a difference and not as an exception.
    return std::to_string(static_cast<int>(j.type())) + j.dump(-1, ' ', false, J::error_handler_t::replace);
}

// What nlohmann's own parser makes of `text`, or how it refuses it.
template <class J>
std::string Outcome(const std::string& text, bool bounded) {
    // Turns a result or a refusal into one comparable string. The error id and message are part of
    // it, so refusing the same text for a different reason counts as a mismatch. With bounded
    // false the text goes to nlohmann directly; otherwise J decides which of the two readers is
    // tested.
    try {
        if (!bounded) return Typed(J::parse(text));
        if constexpr (std::is_same_v<J, nlohmann::json>)
            return Typed(ParseJson(text));
        else
            return Typed(ParseOrderedJson(text));
    } catch (const nlohmann::json::exception& e) {
        return "error " + std::to_string(e.id) + ": " + e.what();
    } catch (const JsonLimitError& e) {
        return "limit";  // a duplicate key the mutations made: nlohmann takes it
    }
}

// The reader builds what nlohmann's parser builds and refuses what it refuses, with the same
// message: numbers at the edges of their kinds, escapes, encodings, and texts mutated from these.
TEST(BoundedJsonTest, ParsesAndRefusesExactlyAsNlohmannDoes) {
    using namespace std::string_literals;
    // Integers go up to the largest unsigned and down to the smallest signed 64-bit value, with a
    // neighbour just past each that no longer fits. The exponents cover overflow, underflow and
    // the smallest doubles. Entries with a zero byte need the s suffix, or the string would end at
    // that byte.
    const std::string seeds[] = {
        "-0",
        "0",
        "-0.0",
        "0.1",
        "1E2",
        "1e+2",
        "1e-2",
        "1e-400",
        "1e400",
        "-1e400",
        "4.9e-324",
        "2e-324",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "2.2250738585072011e-308",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "123456789012345678901234567890",
        "0e99999999999999",
        "01",
        "1.",
        ".5",
        "+1",
        "-",
        "NaN",
        "Infinity",
        "[1e5,-0,2.50]",
        R"("\u0000")",
        R"("\uD800")",
        R"("\uDC00")",
        R"("\uD83D\uDE00")",
        R"("\uD83D")",
        R"("\uD83Dx")",
        R"("\uDBFF\uDFFF")",
        R"("\u00e9\/\b\f\n\r\t\"\\")",
        R"("\'")",
        R"("\x")",
        R"("\u12")",
        "\"\xED\xA0\x80\"",
        "\"\xC0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF0\x9F\x98\x80\"",
        "\"\xC3\xA9\"",
        "\"\x01\"",
        "\"\x7F\"",
        "\"\xFF\"",
        "\"ab",
        "[1,]",
        "{,}",
        "[1]x",
        "[1] ",
        " [1]\n",
        "\xEF\xBB\xBF[1]",
        "[1]\0"s,
        "\0"s,
        "[\"a\0b\"]"s,
        "",
        "  ",
        "[",
        "{\"a\"}",
        "{\"a\":}",
        "{1:2}",
        "true",
        "tru",
        "nul",
        "[1 2]",
        "{\"a\":1,}",
        "//c\n[1]",
        "[1]/*c*/",
        "{\"\\uDC00\":1}",
        "{\"\\u0000\":[true,false,null]}",
        R"({"a":{"b":[1,{"c":"d"}],"e":-1.5e3},"f":[[],{}]})",
    };
    // Characters that matter to a JSON parser, so that edits often land near valid syntax. The
    // list also contains a zero byte and some bytes of multi-byte characters.
    const char alphabet[] = "{}[],:\"\\u019-+.eEDCA8 \n\0\xED\xA0\xC3\xEFtnf";
    // A fixed start value produces the same texts on every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    const auto next = [&](std::uint32_t n) {
        // A linear congruential step that relies on unsigned wrap-around. The low bits of such a
        // generator repeat quickly, so eight are dropped before the remainder is taken. The result
        // lies in 0 to n - 1, and n must not be 0.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    std::vector<std::string> texts(std::begin(seeds), std::end(seeds));
    for (int i = 0; i < 20000; ++i) {
        // Picks among the seeds alone, although texts keeps growing, so a text is never more than
        // three edits away from a seed.
        std::string t = texts[next(std::size(seeds))];
        for (std::uint32_t m = 0, n = 1 + next(3); m < n; ++m) {
            // Earlier edits may have emptied the text; the check avoids a remainder by zero and
            // leaves position 0, where inserting is still valid.
            const std::size_t at = t.empty() ? 0 : next(static_cast<std::uint32_t>(t.size()));
            // Subtracting one leaves out the literal's terminator but keeps the zero byte in its
            // middle.
            const char c = alphabet[next(sizeof alphabet - 1)];
            switch (next(4)) {
                case 0:
                    t.insert(at, 1, c);
                    break;
                case 1:
                    if (!t.empty()) t.erase(at, 1);
                    break;
                case 2:
                    if (!t.empty()) t[at] = c;
                    break;
                default:
                    // Repeats a piece of up to seven characters in place: in [1], position 1 with
                    // length 1 gives [11]. substr stops at the end of the text, so a longer length
                    // does no harm.
                    t.insert(at, t.substr(at, next(8)));
                    break;
            }
        }
        texts.push_back(t);
    }
    int refused = 0;
    for (const std::string& t : texts) {
        const std::string ours = Outcome<nlohmann::json>(t, true);
        // The bounded reader refuses repeated keys that nlohmann accepts, so there is nothing to
        // compare for such a text.
        if (ours != "limit") {
            EXPECT_EQ(ours, Outcome<nlohmann::json>(t, false)) << testing::PrintToString(t);
        }
        const std::string ordered = Outcome<nlohmann::ordered_json>(t, true);
        if (ordered != "limit") {
            EXPECT_EQ(ordered, Outcome<nlohmann::ordered_json>(t, false)) << testing::PrintToString(t);
        }
        // Adds one when the outcome starts with "error". The plain parser alone is counted, and a
        // limit counts as not refused.
        refused += ours.rfind("error", 0) == 0;
    }
    // Both kinds of outcome are well represented.
    EXPECT_GT(refused, 2000);
    // Without both bounds the comparison could pass while nearly every text was broken, or nearly
    // every one valid, and prove little about the other kind.
    EXPECT_LT(refused, static_cast<int>(texts.size()) - 2000);
}

TEST(ReadWholeFileTest, OnlyRegularFilesAreReadAndNoneBlocks) {
    TempDir dir;
    const auto fifo = dir.path() / "pipe";
    // Nothing ever opens the pipe for writing, so an ordinary blocking open for reading would hang
    // the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string out, error;
    // A read that waited for the pipe's writer would never return.
    EXPECT_EQ(ReadWholeFile(fifo, out, &error), ReadStatus::Failed);
    EXPECT_EQ(error, "not a regular file");

    EXPECT_EQ(ReadWholeFile(dir.path(), out, &error), ReadStatus::Failed);
    EXPECT_EQ(error, "not a regular file");
    EXPECT_EQ(ReadWholeFile("/dev/zero", out, &error), ReadStatus::Failed);  // would never end
    // An absent file has a status of its own, so a caller can tell "nothing there" from "there but
    // unreadable".
    EXPECT_EQ(ReadWholeFile(dir.path() / "absent", out, &error), ReadStatus::Missing);

    const auto big = dir.path() / "big";
    std::ofstream(big) << std::string(1001, 'x');
    // The limit is inclusive: 1001 bytes fail against 1000 and pass against 1001. A refused file
    // leaves out empty, not partly filled.
    EXPECT_EQ(ReadWholeFile(big, out, &error, 1000), ReadStatus::Failed);
    EXPECT_EQ(error, "larger than 1000 bytes");
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ReadWholeFile(big, out, &error, 1001), ReadStatus::Ok);
    EXPECT_EQ(out.size(), 1001u);
}

TEST(ContentFileTest, LoadContentJsonSaysWhatIsWrong) {
    TempDir dir;
    const auto file = dir.path() / "a.json";
    // A hundred levels exceed the limit of 64, so loading from a file must apply the same depth
    // check as parsing from memory.
    std::ofstream(file) << Nested(100);
    EXPECT_THROW(LoadContentJson(file), JsonDepthError);
    try {
        LoadContentJson(dir.path());
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "not a regular file");
    }
    // Opening the stream again truncates the file, so the nested text is gone before the load
    // below.
    std::ofstream(file) << R"({"a": [1]})";
    EXPECT_EQ(LoadContentJson(file)["a"][0], 1);
}

// Every list and object of a content file holds at most content::kMaxEntries entries, wherever it
// sits, and the file at most content::kMaxValues values; the refusal comes as the value past a cap
// arrives, naming where it is.
TEST(ContentFileTest, ListsAndObjectsPastTheEntryCapAreRefusedNamingWhere) {
    // Joins n copies of item with commas: list(3, "1") is [1,1,1], and n of 0 gives [].
    const auto list = [](std::size_t n, const std::string& item) {
        std::string s = "[";
        for (std::size_t i = 0; i < n; ++i) s += (i ? "," : "") + item;
        return s + "]";
    };
    // Numbers the keys, so object(2) is {"k0":0,"k1":0}. They must differ, or the duplicate-key
    // check would refuse the text before the size cap is reached.
    const auto object = [](std::size_t n) {
        std::string s = "{";
        for (std::size_t i = 0; i < n; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
        return s + "}";
    };
    const std::size_t cap = content::kMaxEntries;
    struct Case {
        std::string text;
        const char* says;  // empty: within the caps
    };
    // Each cap is tried exactly full and one past. For the whole document, 200 lists of 4096 hold
    // 819200 numbers and fit under 1048576, while 257 hold 1052672 and do not, though no single
    // list exceeds its own cap.
    const Case cases[] = {
        {list(cap, "1"), ""},
        {"{\"records\": " + list(cap, "{}") + "}", ""},
        {object(cap), ""},
        {list(cap + 1, "1"), "the top-level list has more than 4096 entries"},
        {"{\"records\": " + list(cap + 1, "{}") + "}", R"(list "/records" has more than 4096 entries)"},
        {"{\"a\": [0, {\"b\": " + list(cap + 1, "[]") + "}]}", R"(list "/a/1/b" has more than 4096 entries)"},
        {object(cap + 1), "the top-level object has more than 4096 members"},
        {"[" + object(cap + 1) + "]", R"(object "/0" has more than 4096 members)"},
        // Lists within their cap, but more values than a document may hold.
        {list(200, list(cap, "0")), ""},
        {list(257, list(cap, "0")), "the document holds more than 1048576 values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        for (int ordered = 0; ordered < 2; ++ordered) {
            try {
                ordered ? (void)ParseContentOrderedJson(c.text) : (void)ParseContentJson(c.text);
                // Reached when the text was accepted, so a case that expects a refusal fails here,
                // just as one within the caps fails in the handler below.
                EXPECT_STREQ(c.says, "");
            } catch (const JsonSizeError& e) {
                EXPECT_STREQ(e.what(), c.says);
            }
        }
    }
    // Outside content (a save, a message) the cap is the caller's to set.
    EXPECT_EQ(ParseJson(list(cap + 1, "1")).size(), cap + 1);
}

TEST(RemoveStaleTempsTest, RemovesOnlyOldTempsOfItsOwnNaming) {
    TempDir dir;
    const auto file = dir.path() / "prefs.json";
    // Creates a one-byte file and, for old ones, sets its modification time back an hour, far past
    // the 60 seconds used below. The time is set after the stream has closed, as writing would
    // renew it.
    const auto make = [&](const std::string& name, bool old) {
        const auto p = dir.path() / name;
        std::ofstream(p) << "x";
        if (old)
            std::filesystem::last_write_time(
                p, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        return p;
    };
    make("prefs.json.tmp-Ab3dE9", true);  // a save killed an hour ago
    make("prefs.json.tmp-Zz0000", true);
    // Its name fits the pattern, so its age alone protects it.
    const auto fresh = make("prefs.json.tmp-Qw12er", false);  // another process saving now
    // These are old enough to go and are kept for their names: a suffix of three characters
    // instead of six, extra text after the suffix, another file's temp, and the file itself.
    const auto others = {make("prefs.json.tmp-abc", true), make("prefs.json.tmp-Ab3dE9.keep", true),
                         make("other.json.tmp-Ab3dE9", true), make("prefs.json", true)};
    // Fits in both name and age, yet must stay because it is a directory.
    std::filesystem::create_directory(dir.path() / "prefs.json.tmp-DIR000");
    std::filesystem::last_write_time(dir.path() / "prefs.json.tmp-DIR000",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

    EXPECT_EQ(RemoveStaleTemps(file, std::chrono::seconds(60)), 2);
    EXPECT_TRUE(std::filesystem::exists(fresh));
    for (const auto& p : others) EXPECT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "prefs.json.tmp-DIR000"));
    // A second pass finds nothing left to remove and returns 0, which is not an error.
    EXPECT_EQ(RemoveStaleTemps(file, std::chrono::seconds(60)), 0);
}

}  // namespace
}  // namespace engine
