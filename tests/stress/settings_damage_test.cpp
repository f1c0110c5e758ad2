// The settings file under damage: saves killed at random moments, and files that are cut,
// garbage, unreadable or not writable.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/functions/tree_function.h"
#include "tests/stress/stress_support.h"
#include "tests/support/file_bytes.h"
#include "ui/core/settings/settings_file.h"

namespace kalmor {
namespace {

namespace fs = std::filesystem;

// Puts saving and loading of the settings through kills, damaged bytes and impossible paths, and
// checks what remains on disk and in the calculator. StateOf gives the settings functions access
// to a calculator's own parts, so what a load reads shows up in that calculator, which must
// outlive the state. The fixture gives each test its own directory, builds calculators with known
// contents and records the exact bytes a save produces. The tests compare the file with those
// bytes or load it into a fresh calculator.
SettingsState StateOf(Calculator& c) {
    return SettingsState{c.MainFunction(), c.Hist, c.ScientificPanelVisible, c.Placement};
}

class SettingsDamageTest : public NodeCountTest {
  protected:
    void SetUp() override {
        // The base class notes the node count first and compares it last in TearDown, when the
        // calculators local to the test body are already destroyed.
        NodeCountTest::SetUp();
        // The process id and test name keep tests that run at the same time out of each other's
        // directory.
        Dir_ = fs::temp_directory_path() /
               ("kalmor-stress-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir_);
        fs::create_directories(Dir_);
    }
    void TearDown() override {
        fs::remove_all(Dir_);
        NodeCountTest::TearDown();
    }

    // A calculator as after a start with the given history and one variable.
    static std::unique_ptr<Calculator> WithHistory(const std::string& stem, int entries) {
        auto c = std::make_unique<Calculator>();
        ApplySettingsText("", StateOf(*c));
        c->MainFunction().DeclareVariable("a");
        // The variable holds the number of entries, so calculators of different length also differ
        // in their variables.
        c->MainFunction().SetVariable("a", static_cast<Extended>(entries));
        for (int i = 0; i < entries; ++i)
            c->Hist.Append(stem + std::to_string(i) + "*sin(x)+" + std::string(40, 'y'));
        return c;
    }

    // The bytes a save of c writes over an old file.
    std::string SavedBytes(Calculator& c, const std::string& old) {
        // The result depends on old as well as on c, because a save carries over sections it does
        // not know, such as [Other]. The scratch file is removed again so that it does not stay
        // beside the file under test.
        const fs::path scratch = Dir_ / "scratch.ini";
        WriteBytes(scratch, old);
        EXPECT_FALSE(StoreSettings(scratch.string(), StateOf(c)));
        const std::string bytes = ReadBytes(scratch);
        fs::remove(scratch);
        return bytes;
    }

    fs::path Dir_;
};

// A child saves two versions in turn until it is killed at a random moment: the file is always
// one complete version.
TEST_F(SettingsDamageTest, ASaveKilledAtARandomMomentLeavesTheOldOrTheNewFile) {
    auto a = WithHistory("a", 3);
    auto b = WithHistory("b", 400);
    const fs::path file = Dir_ / "kalmor.ini";
    // Each version is saved over the other, as the child will do. The check that B over A gives B
    // again shows that the alternation has only two byte sequences; otherwise a complete file
    // could match neither.
    const std::string first = SavedBytes(*a, "");
    const std::string versionB = SavedBytes(*b, first);
    const std::string versionA = SavedBytes(*a, versionB);
    ASSERT_EQ(SavedBytes(*b, versionA), versionB) << "saving in turn gives two fixed versions";

    // The seed fixes the delays, 0 to 50 milliseconds, but not the point a save has reached when
    // the signal arrives.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delayMicroseconds(0, 50000);
    int sawA = 0;
    int sawB = 0;
    for (int trial = 0; trial < 200; ++trial) {
        // Every trial starts from version A, so a child killed before its first save finishes
        // leaves A.
        WriteBytes(file, versionA);
        const pid_t child = ::fork();
        // After a failed fork child is -1, and kill with -1 would signal every process it may
        // reach, so the test must stop here.
        ASSERT_GE(child, 0);
        // The child never leaves this loop, so it cannot run the rest of the test or delete the
        // directory in TearDown. It saves B first, since the file holds A.
        if (child == 0) {
            for (;;) {
                StoreSettings(file.string(), StateOf(*b));
                StoreSettings(file.string(), StateOf(*a));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // The file is read only after the child has ended, so nothing can change it during the
        // comparison.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string now = ReadBytes(file);
        const bool whole = now == versionA || now == versionB;
        EXPECT_TRUE(whole) << "trial " << trial << ": " << now.size() << " bytes";
        sawA += now == versionA;
        sawB += now == versionB;
        for (const auto& entry : fs::directory_iterator(Dir_))
            if (entry.path().filename() != "kalmor.ini")
                fs::remove(entry.path()); // the temporary file a killed save leaves
    }
    std::printf("killed saves: %d times the first version, %d times the second\n", sawA, sawB);
    // Only B proves that a save got through, since A is there from the start; without this check a
    // child that never saved would pass.
    EXPECT_GT(sawB, 0) << "some kills came after a save of the second version";
}

// Whatever damage the file has, the program starts with what can be read, and a save keeps
// the history it read.
TEST_F(SettingsDamageTest, DamagedFilesStartAndKeepWhatTheyHeld) {
    auto full = WithHistory("h", 12);
    const std::string good = SavedBytes(*full, "[Other]\nKey=kept\n");
    const fs::path file = Dir_ / "kalmor.ini";
    struct Case {
        std::string Note;
        std::string Bytes;
    };
    std::vector<Case> cases;
    // Cuts at 0, 9, 18 and so on, always short of the full length, so they fall inside names,
    // numbers and entries alike.
    for (std::size_t cut = 0; cut < good.size(); cut += 9)
        cases.push_back({"cut after " + std::to_string(cut) + " bytes", good.substr(0, cut)});
    std::mt19937 random(7);
    std::string garbage(5000, '\0');
    for (char& ch : garbage)
        ch = static_cast<char>(random());
    cases.push_back({"binary garbage", garbage});
    cases.push_back({"garbage after a good file", good + garbage});
    cases.push_back({"a good file with NUL bytes inside",
                     good.substr(0, 40) + std::string(3, '\0') + good.substr(40)});
    for (const Case& c : cases) {
        WriteBytes(file, c.Bytes);
        Calculator loaded;
        // Damaged content is no error here: a message is expected only when the file cannot be
        // read at all.
        EXPECT_FALSE(RestoreSettings(file.string(), StateOf(loaded))) << c.Note;
        // A cut entry is still a piece of the good file and passes, while an entry made from
        // garbage would not be found in it.
        for (const std::string& entry : loaded.Hist.Entries())
            EXPECT_NE(good.find(entry), std::string::npos) << c.Note << ": read " << entry;
        EXPECT_GE(loaded.MainFunction().VariableCount(), 1) << c.Note;
        // Kept before the save, so that the second load is compared with what the first one read
        // and not with the undamaged history.
        const std::vector<std::string> history = loaded.Hist.Entries();
        ASSERT_FALSE(StoreSettings(file.string(), StateOf(loaded))) << c.Note;
        Calculator again;
        EXPECT_FALSE(RestoreSettings(file.string(), StateOf(again))) << c.Note;
        EXPECT_EQ(again.Hist.Entries(), history) << c.Note;
    }
}

TEST_F(SettingsDamageTest, AnUnreadableOrUnwritablePlaceIsReportedAndLeftAsItWas) {
    // A directory where the file should be: it cannot be read nor replaced.
    const fs::path dirAsFile = Dir_ / "kalmor.ini";
    // The inner directory keeps this one from being empty, so neither a plain remove nor a rename
    // can put a file in its place.
    fs::create_directories(dirAsFile / "inside");
    Calculator c;
    const std::optional<std::string> readMessage = RestoreSettings(dirAsFile.string(), StateOf(c));
    ASSERT_TRUE(readMessage);
    EXPECT_NE(readMessage->find("Die Einstellungsdatei kann nicht gelesen werden: "),
              std::string::npos);
    EXPECT_GE(c.MainFunction().VariableIndex("Pi"), 0) << "the defaults apply";
    EXPECT_TRUE(StoreSettings(dirAsFile.string(), StateOf(c)));
    EXPECT_TRUE(fs::is_directory(dirAsFile / "inside"));

    // A directory that does not exist: the save fails and creates nothing.
    const fs::path missing = Dir_ / "missing" / "kalmor.ini";
    const std::optional<std::string> writeMessage = StoreSettings(missing.string(), StateOf(c));
    ASSERT_TRUE(writeMessage);
    EXPECT_NE(writeMessage->find("Die Einstellungsdatei kann nicht geschrieben werden: "),
              std::string::npos);
    // Checks the parent directory, so a save that created it and then failed would be noticed too.
    EXPECT_FALSE(fs::exists(Dir_ / "missing"));
}

// Windows-1252 bytes that also form UTF-8 text would read back as other characters.
TEST_F(SettingsDamageTest, TextsWhoseWindows1252BytesLookLikeUtf8SurviveASave) {
    // The first entry is two characters whose Windows-1252 bytes are C3 A4, which read as UTF-8
    // are the single character ä. The third begins with the bytes EF BB BF, the UTF-8 byte order
    // mark; its literal is split because the digit 1 would otherwise join the hex escape. In the
    // last, E4 followed by a plus sign is not valid UTF-8.
    const std::vector<std::string> entries = {"\xC3\x83\xC2\xA4", "x\xC3\x82\xC2\xB2",
                                              "\xC3\xAF\xC2\xBB\xC2\xBF"
                                              "1+2",
                                              "\xC3\xA4+1"};
    const fs::path file = Dir_ / "kalmor.ini";
    Calculator c;
    ApplySettingsText("", StateOf(c));
    for (const std::string& e : entries)
        c.Hist.Append(e);
    ASSERT_FALSE(StoreSettings(file.string(), StateOf(c)));
    // A fresh calculator, so the entries compared, with their order and number, can only come from
    // the file.
    Calculator back;
    ASSERT_FALSE(RestoreSettings(file.string(), StateOf(back)));
    EXPECT_EQ(back.Hist.Entries(), entries);
}

} // namespace
} // namespace kalmor
