#include "platform/engine/system/Prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <variant>

#include "platform/engine/system/Paths.h"
#include "tests/platform/engine/system/TestSupport.h"
#include "tests/support/Files.h"

namespace engine {
namespace {
using namespace std::string_literals;
using test::LogCapture;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;
using ::testing::StartsWith;

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

ino_t Inode(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir_.path());
        Prefs::Reset();
    }
    void TearDown() override {
        Prefs::Reset();
        Paths::Reset();
    }
    // What a new run of the game sees: nothing in memory, the same data folder.
    static void Restart() { Prefs::Reset(); }
    std::filesystem::path File() const { return dir_.path() / "prefs.json"; }
    std::set<std::string> FileNames() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
            names.insert(e.path().filename());
        return names;
    }

    TempDir dir_;
    LogCapture log_;
};

TEST_F(PrefsTest, ValuesSurviveARestartExactlyAndKeepTheirTypes) {
    using Value = std::variant<int, float, double, std::string>;
    const std::vector<std::pair<std::string, Value>> table = {
        {"coins", 250},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"tenth", 0.1f},
        {"third", 1.0f / 3.0f},
        {"negzero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"smallest normal", FLT_MIN},
        {"huge", FLT_MAX},
        {"inf", INFINITY},
        {"-inf", -INFINITY},
        {"nan", NAN},
        {"name", "Ærwyn ключ 🔑 \"q\" \\ \n\t"s},
        {"empty", ""s},
        {"nul inside", "a\0b"s},
        // Keys never reach the file system.
        {"../../escape", 1},
        {"/etc/passwd", 2},
        {"", 3},
        {"k\0ey"s, 4},
        {"🔑", 5.5f},
        // Doubles keep every bit (a ban's end in seconds since 2020 needs more than a float).
        {"ban end", 219000000.123456789},
        {"double tenth", 0.1},
        {"double tiny", std::numeric_limits<double>::denorm_min()},
        {"double huge", DBL_MAX},
        {"double nan", std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& [key, value] : table) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) Prefs::SetInt(key, v);
                if constexpr (std::is_same_v<T, float>) Prefs::SetFloat(key, v);
                if constexpr (std::is_same_v<T, double>) Prefs::SetDouble(key, v);
                if constexpr (std::is_same_v<T, std::string>) Prefs::SetString(key, v);
            },
            value);
    }
    ASSERT_TRUE(Prefs::Save());
    Restart();

    for (const auto& [key, value] : table) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Prefs::HasKey(key));
        if (auto* i = std::get_if<int>(&value)) {
            EXPECT_EQ(Prefs::GetInt(key, 7), *i);
            EXPECT_EQ(Prefs::GetFloat(key, 7.5f), 7.5f);
            EXPECT_EQ(Prefs::GetString(key, "dflt"), "dflt");
        } else if (auto* f = std::get_if<float>(&value)) {
            float got = Prefs::GetFloat(key, 7.5f);
            if (std::isnan(*f)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*f));
            }
            EXPECT_EQ(Prefs::GetInt(key, 7), 7);
        } else if (auto* d = std::get_if<double>(&value)) {
            const double got = Prefs::GetDouble(key, 7.5);
            if (std::isnan(*d)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(*d));
            }
            EXPECT_EQ(Prefs::GetFloat(key, 7.5f), 7.5f);
        } else {
            EXPECT_EQ(Prefs::GetString(key, "dflt"), std::get<std::string>(value));
            EXPECT_EQ(Prefs::GetInt(key, 7), 7);
        }
    }
    EXPECT_FALSE(Prefs::HasKey("never set"));
    EXPECT_THAT(FileNames(), ElementsAre("prefs.json"));

    // Setting another type replaces the value and its type.
    Prefs::SetString("coins", "many");
    EXPECT_EQ(Prefs::GetInt("coins", -1), -1);
    EXPECT_EQ(Prefs::GetString("coins"), "many");
    EXPECT_THAT(log_.Lines(LogType::Warning), SizeIs(0));
}

TEST_F(PrefsTest, SettersOnlyMarkDirtyAndSaveReplacesTheFileByRename) {
    Prefs::SetInt("a", 1);
    Restart();  // never saved: gone, and no file was written
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(std::filesystem::exists(File()));

    Prefs::SetInt("a", 1);
    ASSERT_TRUE(Prefs::Flush());
    ASSERT_TRUE(Prefs::Wait());
    const ino_t first = Inode(File());
    ASSERT_NE(first, 0u);

    ASSERT_TRUE(Prefs::Flush());  // nothing changed: file untouched
    ASSERT_TRUE(Prefs::Wait());
    EXPECT_EQ(Inode(File()), first);

    Prefs::SetInt("a", 2);
    ASSERT_TRUE(Prefs::Flush());
    ASSERT_TRUE(Prefs::Wait());
    EXPECT_NE(Inode(File()), first) << "written in place instead of renamed over";
    EXPECT_THAT(FileNames(), ElementsAre("prefs.json")) << "temp file left behind";
    Restart();
    EXPECT_EQ(Prefs::GetInt("a"), 2);
}

TEST_F(PrefsTest, SavesInsideABatchWriteOnceWhenTheLastBatchCloses) {
    Prefs::SetInt("a", 1);
    ASSERT_TRUE(Prefs::Save());
    ASSERT_TRUE(Prefs::Wait());
    const ino_t first = Inode(File());
    {
        Prefs::Batch outer;
        {
            Prefs::Batch inner;
            Prefs::SetInt("a", 2);
            EXPECT_TRUE(Prefs::Save());
        }
        Prefs::SetInt("b", 3);
        EXPECT_TRUE(Prefs::Flush());
        EXPECT_TRUE(Prefs::Wait());
        EXPECT_EQ(Inode(File()), first);  // nothing written yet
    }
    EXPECT_TRUE(Prefs::Wait());
    EXPECT_NE(Inode(File()), first);
    Restart();
    EXPECT_EQ(Prefs::GetInt("a"), 2);
    EXPECT_EQ(Prefs::GetInt("b"), 3);
    // A reset inside a batch closes it: later saves write at once.
    {
        Prefs::Batch open;
        Restart();
    }
    Prefs::SetInt("c", 4);
    ASSERT_TRUE(Prefs::Save());
    Restart();
    EXPECT_EQ(Prefs::GetInt("c"), 4);
}

TEST_F(PrefsTest, CrashBetweenWriteAndRenameKeepsTheOldFile) {
    Prefs::SetInt("level", 4);
    Prefs::SetString("name", "old");
    ASSERT_TRUE(Prefs::Save());
    ASSERT_TRUE(Prefs::Wait());
    const std::string before = testsupport::ReadAll(File());

    // The temp file of a save cut short before its rename.
    const auto leftover = dir_.path() / "prefs.json.tmp-Q1w2E3";
    WriteBytes(leftover, R"({"ints": {"level": 5}, "strings": {"name": "ne)");
    Restart();

    EXPECT_EQ(Prefs::GetInt("level"), 4);
    EXPECT_EQ(Prefs::GetString("name"), "old");
    EXPECT_EQ(testsupport::ReadAll(File()), before);
    EXPECT_THAT(log_.Lines(LogType::Warning), SizeIs(0));

    Prefs::SetInt("level", 6);
    ASSERT_TRUE(Prefs::Save());
    Restart();
    EXPECT_EQ(Prefs::GetInt("level"), 6);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllPersist) {
    Prefs::SetInt("a", 1);
    Prefs::SetFloat("b", 2.5f);
    Prefs::SetString("c", "3");
    ASSERT_TRUE(Prefs::Save());

    Prefs::DeleteKey("a");
    Prefs::DeleteKey("missing");
    ASSERT_TRUE(Prefs::Flush());
    Restart();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetFloat("b"), 2.5f);

    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
    ASSERT_TRUE(Prefs::Flush());
    Restart();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    EXPECT_TRUE(std::filesystem::exists(File()));
}

TEST_F(PrefsTest, InvalidUtf8IsRefusedWithAnErrorAndNothingElseIsLost) {
    Prefs::SetInt("kept", 1);
    Prefs::SetString("\xff\xfe", "x");
    Prefs::SetString("text", "\xc3");
    Prefs::SetInt("bad\x80", 2);
    EXPECT_THAT(log_.Lines(LogType::Error), SizeIs(3));
    EXPECT_FALSE(Prefs::HasKey("text"));
    ASSERT_TRUE(Prefs::Save());
    Restart();
    EXPECT_EQ(Prefs::GetInt("kept"), 1);
}

// The check before a text is taken and the file's JSON writer must agree on every edge of UTF-8:
// a text let through that the writer refuses would fail the save it rides in.
TEST_F(PrefsTest, TextIsTakenExactlyWhenTheFileCanHoldIt) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"\xc3\xa9", true},
        {"\xef\xbf\xbd", true},      // U+FFFD itself
        {"\xed\x9f\xbf", true},      // just below the surrogates
        {"\xf4\x8f\xbf\xbf", true},  // the last code point
        {"nul\0in"s, true},
        {"\xc0\x80", false},          // overlong
        {"\xe0\x9f\xbf", false},      // overlong
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // past the last plane
        {"\xf8\x88\x80\x80\x80", false},
        {"\xe2\x82", false},  // cut short
        {"\x80", false},
        {"a\xff", false},
    };
    for (const auto& c : cases) {
        bool writable = true;
        try {
            (void)nlohmann::json(c.text).dump();
        } catch (const nlohmann::json::type_error&) {
            writable = false;
        }
        ASSERT_EQ(writable, c.valid) << ::testing::PrintToString(c.text);
        Prefs::DeleteAll();
        Prefs::SetString("s", c.text);
        Prefs::SetString(c.text, "as a key");
        ASSERT_TRUE(Prefs::Save()) << ::testing::PrintToString(c.text);
        Restart();
        EXPECT_EQ(Prefs::HasKey("s"), c.valid) << ::testing::PrintToString(c.text);
        EXPECT_EQ(Prefs::HasKey(c.text), c.valid) << ::testing::PrintToString(c.text);
        if (c.valid) {
            EXPECT_EQ(Prefs::GetString("s"), c.text);
        }
    }
    EXPECT_THAT(log_.Lines(LogType::Error), SizeIs(2 * 8));
}

// {"ints" or "floats": {"k0": value, ...}, "strings": {"s": text}}, minified.
std::string ManyKeys(int keys, const std::string& value, const std::string& text) {
    std::string out =
        std::string("{\"") + (value.find('.') == std::string::npos ? "ints" : "floats") + "\":{";
    for (int i = 0; i < keys; ++i) out += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + value;
    return out + "},\"strings\":{\"s\":\"" + text + "\"}}";
}

// A bad file: the store starts empty, the file is moved aside byte for byte, one warning.
class CorruptPrefsTest : public PrefsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorruptPrefsTest, StartsEmptyKeepsTheBadFileBesideAndWarnsOnce) {
    const std::string bad = GetParam();
    WriteBytes(File(), bad);

    EXPECT_FALSE(Prefs::HasKey("a"));
    const auto warnings = log_.Lines(LogType::Warning);
    ASSERT_THAT(warnings, SizeIs(1));
    EXPECT_THAT(warnings[0], HasSubstr("prefs.json"));
    EXPECT_EQ(warnings[0].find('\n'), std::string::npos);

    auto names = FileNames();
    ASSERT_THAT(names, SizeIs(1));
    const std::string aside = *names.begin();
    EXPECT_THAT(aside, StartsWith("prefs.json.corrupt-"));
    EXPECT_EQ(testsupport::ReadAll(dir_.path() / aside), bad);

    // The next save starts a fresh file and leaves the bad one where it is.
    Prefs::SetInt("a", 5);
    ASSERT_TRUE(Prefs::Save());
    Restart();
    EXPECT_EQ(Prefs::GetInt("a"), 5);
    EXPECT_EQ(testsupport::ReadAll(dir_.path() / aside), bad);
    EXPECT_THAT(log_.Lines(LogType::Warning), SizeIs(1));
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, CorruptPrefsTest,
    ::testing::Values("{ \"ints\": { \"a\": 1", "", "[1, 2]", "\"just text\"", R"({"ints": {"a": "1"}})",
                      R"({"ints": {"a": 1.5}})", R"({"ints": []})", R"({"floats": {"a": "fast"}})",
                      R"({"strings": {"a": 5}})", "{\"strings\": {\"a\": \"\xc3\"}}", "\xff\xfe{}",
                      // wrong shape: a nested value where a flat one belongs
                      R"({"ints": {"a": {"b": 1}}})", R"({"strings": {"a": ["x"]}})",
                      // deeply nested, and past the size limit
                      std::string(100000, '[') + std::string(100000, ']'),
                      "{\"strings\": {\"a\": \"" + std::string(2u << 20, 'x') + "\"}}",
                      // past the key limit, and within the size limit but too big to write back
                      ManyKeys(4097, "1", ""), ManyKeys(4000, "0.1", std::string(1000000, 'x'))));

// A number past its type's range costs that key alone: it is said (file, key, value), the rest of
// the file is kept, and the file stays where it is.
TEST_F(PrefsTest, ANumberPastItsTypesRangeDropsThatKeyAlone) {
    struct Case {
        std::string section, value, said;
    };
    const Case cases[] = {
        {"floats", "1e39", "1e+39"},
        {"floats", "-1e300", "-1e+300"},
        {"ints", "4294967296", "4294967296"},
        {"ints", "-2147483649", "-2147483649"},
        {"ints", "18446744073709551615", "18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section + " " + c.value);
        log_.Clear();
        const auto bad = [&](const std::string& section) {
            return c.section == section ? R"(, "CTRL_ROLLX": )" + c.value : std::string();
        };
        const std::string text = R"({"ints": {"level": 7)" + bad("ints") + R"(}, "floats": {"vol": 1e30)" +
                                 bad("floats") + R"(}, "strings": {"name": "Ana"}})";
        WriteBytes(File(), text);
        Debug::SetEnabled(false);
        Restart();
        EXPECT_FALSE(Prefs::HasKey("CTRL_ROLLX"));
        Debug::SetEnabled(true);
        EXPECT_EQ(Prefs::GetInt("level"), 7);
        EXPECT_EQ(Prefs::GetFloat("vol"), 1e30f);
        EXPECT_EQ(Prefs::GetString("name"), "Ana");
        const auto warnings = log_.Lines(LogType::Warning);
        ASSERT_THAT(warnings, SizeIs(1));
        EXPECT_THAT(warnings[0], HasSubstr(File().string()));
        EXPECT_THAT(warnings[0], HasSubstr(c.section + R"(["CTRL_ROLLX"] = )" + c.said));
        EXPECT_THAT(warnings[0], HasSubstr("dropped"));
        EXPECT_THAT(FileNames(), ElementsAre("prefs.json"));
    }
}

// Whatever the log switch says (the game's starter turns it off), a file put aside is reported.
TEST_F(PrefsTest, AFilePutAsideIsReportedWithTheLogSwitchedOff) {
    WriteBytes(File(), "{ broken");
    Debug::SetEnabled(false);
    Debug::LogWarning("not shown");
    EXPECT_FALSE(Prefs::HasKey("a"));
    Debug::SetEnabled(true);
    const auto warnings = log_.Lines(LogType::Warning);
    ASSERT_THAT(warnings, SizeIs(1));
    EXPECT_THAT(warnings[0], HasSubstr(File().string()));
    EXPECT_THAT(warnings[0], HasSubstr("kept as prefs.json.corrupt-"));
}

// A named pipe (or any non-regular file) in place of the file: read at once as unreadable, moved
// aside, defaults used; the game never waits for a writer.
TEST_F(PrefsTest, ANamedPipeIsSetAsideWithoutBlocking) {
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    EXPECT_EQ(Prefs::GetInt("a", 7), 7);  // a read that waited for a writer would never return
    const auto warnings = log_.Lines(LogType::Warning);
    ASSERT_THAT(warnings, SizeIs(1));
    EXPECT_THAT(warnings[0], HasSubstr("not a regular file"));
    Prefs::SetInt("a", 1);
    ASSERT_TRUE(Prefs::Save());
    ASSERT_TRUE(Prefs::Wait());
    ASSERT_THAT(FileNames(), SizeIs(2));
    for (const auto& name : FileNames())
        if (name != "prefs.json") {
            struct stat st {};
            ASSERT_EQ(::lstat((dir_.path() / name).c_str(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
        }
    Restart();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
}

// Saves killed before their rename leave temp files: the next start clears the stale ones.
TEST_F(PrefsTest, StaleTempFilesOfKilledSavesAreClearedAtStart) {
    Prefs::SetInt("a", 1);
    ASSERT_TRUE(Prefs::Save());
    for (const char* name : {"prefs.json.tmp-aB3xY9", "prefs.json.tmp-000000"}) {
        WriteBytes(dir_.path() / name, "{\"ints\": {\"a\": 2");
        std::filesystem::last_write_time(
            dir_.path() / name, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    }
    WriteBytes(dir_.path() / "prefs.json.tmp-n0wNow", "{");  // a save in progress elsewhere
    Restart();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(FileNames(), (std::set<std::string>{"prefs.json", "prefs.json.tmp-n0wNow"}));
    EXPECT_THAT(log_.Lines(LogType::Warning), SizeIs(0));
}

// The store is bounded in keys and bytes: a set past either is refused with one error line and
// changes nothing; a store filled to the bounds saves and reads back whole.
TEST_F(PrefsTest, SetsPastTheBoundsAreRefusedAndAFullStoreSavesAndReadsBack) {
    Prefs::SetString("big", std::string(2u << 20, 'x'));
    EXPECT_FALSE(Prefs::HasKey("big"));
    ASSERT_THAT(log_.Lines(LogType::Error), SizeIs(1));
    EXPECT_THAT(log_.Lines(LogType::Error)[0], HasSubstr("'big' refused"));

    for (int i = 0; i < 4096; ++i) Prefs::SetInt("k" + std::to_string(i), i);
    Prefs::SetInt("one too many", 1);
    EXPECT_FALSE(Prefs::HasKey("one too many"));
    Prefs::SetInt("k7", -7);  // a key already there may change
    EXPECT_THAT(log_.Lines(LogType::Error), SizeIs(2));

    // Texts in place of the numbers until the byte bound refuses one, then shorter ones: the store
    // ends within a byte of its bound.
    int next = 0;
    for (std::size_t n = 4096; n > 0; n /= 2)
        for (const std::size_t errors = log_.Lines(LogType::Error).size();
             log_.Lines(LogType::Error).size() == errors;)
            Prefs::SetString("k" + std::to_string(next++), std::string(n, 'y'));
    EXPECT_THAT(log_.Lines(LogType::Error), SizeIs(2 + 13));
    ASSERT_TRUE(Prefs::Save());
    ASSERT_TRUE(Prefs::Wait());
    EXPECT_LE(std::filesystem::file_size(File()), 1u << 20);
    std::map<std::string, std::string> kept;
    for (int i = 0; i < 4096; ++i)
        kept["k" + std::to_string(i)] = Prefs::GetString("k" + std::to_string(i), "-");
    Restart();
    for (const auto& [key, text] : kept) EXPECT_EQ(Prefs::GetString(key, "-"), text) << key;
    EXPECT_THAT(log_.Lines(LogType::Warning), SizeIs(0));
}

TEST_F(PrefsTest, UnreadableFileIsMovedAsideToo) {
    std::filesystem::create_directory(File());  // opens, but cannot be read
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_THAT(log_.Lines(LogType::Warning), SizeIs(1));
    ASSERT_TRUE(Prefs::Save());
    ASSERT_TRUE(Prefs::Wait());
    EXPECT_THAT(FileNames(), SizeIs(2));
}

// A data folder that cannot be written (or made): the first failed save is said with the file and
// the reason even with the log off, later ones stay quiet, and the save that works again is said.
TEST_F(PrefsTest, FailedSavesAreSaidOnceAndTheNextGoodSaveIsSaidToo) {
    struct Case {
        const char* name;
        std::filesystem::path dataDir;
        const char* reason;
    };
    const auto plain = dir_.path() / "plain";
    const Case cases[] = {
        {"folder under a file", plain / "data", "Not a directory"},
        {"folder is a file", plain, "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(plain);
        WriteBytes(plain, "x");
        Paths::SetDataDir(c.dataDir);
        Restart();
        Debug::SetEnabled(false);
        for (int i = 0; i < 7; ++i) {
            Prefs::SetInt("level", i);
            EXPECT_EQ(Prefs::Save(), i == 0);  // the first is handed over before it fails
            EXPECT_FALSE(Prefs::Wait());
        }
        EXPECT_EQ(Prefs::GetInt("level"), 6);  // the game goes on with what it has
        auto errors = log_.Lines(LogType::Error);
        ASSERT_THAT(errors, SizeIs(1));
        EXPECT_THAT(errors[0], HasSubstr("cannot save " + (c.dataDir / "prefs.json").string()));
        EXPECT_THAT(errors[0], HasSubstr(c.reason));

        std::filesystem::remove(plain);
        std::filesystem::create_directories(c.dataDir);
        Prefs::SetInt("level", 7);
        EXPECT_FALSE(Prefs::Save());  // not yet known to work again
        EXPECT_TRUE(Prefs::Wait());
        EXPECT_TRUE(Prefs::Save());
        EXPECT_TRUE(Prefs::Wait());
        const auto said = log_.Lines(LogType::Log);
        ASSERT_THAT(said, SizeIs(1));
        EXPECT_THAT(said[0], HasSubstr("saved " + (c.dataDir / "prefs.json").string() + " again"));
        Debug::SetEnabled(true);
        Restart();
        EXPECT_EQ(Prefs::GetInt("level"), 7);
        log_.Clear();
    }
}

}  // namespace
}  // namespace engine
