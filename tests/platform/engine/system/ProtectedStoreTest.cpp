// The protected store: values in an owner-only file of the data folder, apart from the
// preferences; a file others may read or write, or one that does not read, is ignored (logged,
// without the value) and replaced by the next write.
#include "platform/engine/system/ProtectedStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "tests/platform/engine/system/TestSupport.h"
#include "tests/support/Files.h"

namespace engine {
namespace {
using ::testing::HasSubstr;
using ::testing::Not;

// ProtectedStore gets no reset here, unlike Prefs and Paths: the tests count on it following the
// current data folder and the file as it stands there.
class ProtectedStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir_.path());
        Prefs::Reset();
    }
    void TearDown() override {
        Prefs::Reset();
        Paths::Reset();
    }
    std::filesystem::path File() const { return dir_.path() / ProtectedStore::kFileName; }
    std::string Text(const std::filesystem::path& p) const { return testsupport::ReadAll(p); }
    // The mask drops the file type bits, so a regular file's 0100600 becomes 0600. A failed stat
    // gives 0, which cannot match the expected 0600.
    static unsigned Mode(const std::filesystem::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
    }
    test::TempDir dir_;
};

TEST_F(ProtectedStoreTest, ValuesLiveOnlyInTheOwnerOnlyFile) {
    EXPECT_FALSE(ProtectedStore::Get("ServerPassword"));
    ASSERT_TRUE(ProtectedStore::Set("ServerPassword", "Kx9 q"));
    EXPECT_EQ(ProtectedStore::Get("ServerPassword"), "Kx9 q");
    EXPECT_EQ(Mode(File()), 0600u);
    // An unrelated preference makes Prefs write its file, which gives the search below something
    // to look through. Save may return before the write is done, so Wait has to come before the
    // file is read.
    Prefs::SetInt("other", 1);
    Prefs::Save();
    ASSERT_TRUE(Prefs::Wait());
    EXPECT_THAT(Text(dir_.path() / "prefs.json"), Not(HasSubstr("Kx9 q")));
    ASSERT_TRUE(ProtectedStore::Delete("ServerPassword"));
    EXPECT_FALSE(ProtectedStore::Get("ServerPassword"));
    // Deleting has to take the value out of the bytes on disk, not merely hide the key from Get.
    EXPECT_THAT(Text(File()), Not(HasSubstr("Kx9 q")));
}

TEST_F(ProtectedStoreTest, AFileOthersCanReadOrThatDoesNotReadIsIgnoredAndLogged) {
    const struct {
        const char* name;
        std::string bytes;
        unsigned mode;
        const char* logged;
    } cases[] = {
        {"readable by the group", "{\"ServerPassword\": \"old\"}", 0640, "it must be 0600"},
        {"writable by others", "{\"ServerPassword\": \"old\"}", 0602, "it must be 0600"},
        {"not JSON", "{\"ServerPassword\": ", 0600, "ignoring"},
        {"not text values", "{\"ServerPassword\": 5}", 0600, "not a short text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row ended with a 0600 file written by Set. Each row starts from a new file,
        // and chmod then sets the exact mode, because the umask may have cleared bits when the
        // file was created.
        std::filesystem::remove(File());
        std::ofstream(File(), std::ios::binary) << c.bytes;
        ASSERT_EQ(::chmod(File().c_str(), c.mode), 0);
        // A capture made for each row keeps the count of one to this row's Get alone.
        test::LogCapture log;
        EXPECT_FALSE(ProtectedStore::Get("ServerPassword"));
        const auto warnings = log.Lines(LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], HasSubstr(File().string()));
        EXPECT_THAT(warnings[0], HasSubstr(c.logged));
        EXPECT_THAT(warnings[0], Not(HasSubstr("old")));
        // The next write replaces it, owner-only.
        ASSERT_TRUE(ProtectedStore::Set("ServerPassword", "new"));
        EXPECT_EQ(Mode(File()), 0600u);
        EXPECT_EQ(ProtectedStore::Get("ServerPassword"), "new");
    }
}

TEST_F(ProtectedStoreTest, OversizedOrBrokenTextIsRefusedWithoutItsValue) {
    test::LogCapture log;
    // One byte past the limit, the shortest text that must be refused for its length.
    EXPECT_FALSE(ProtectedStore::Set("ServerPassword", std::string(ProtectedStore::kMaxValueBytes + 1, 'x')));
    // The byte 0xff never occurs in valid UTF-8. The word "secret" is the marker that the loop
    // below looks for in the warnings.
    EXPECT_FALSE(ProtectedStore::Set("ServerPassword", "bad \xff secret"));
    EXPECT_FALSE(ProtectedStore::Set("", "v"));
    for (const std::string& line : log.Lines(LogType::Warning)) EXPECT_THAT(line, Not(HasSubstr("secret")));
    // The folder starts without the file, so its absence shows that none of the three refused sets
    // wrote anything, not even an empty store.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

}  // namespace
}  // namespace engine
