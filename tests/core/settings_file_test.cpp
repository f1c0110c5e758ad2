// Tests of the settings file: fixture files read in, files written out, and saves that fail
// or are cut short.
#include "ui/core/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/platform/decimal_separator.h"
#include "ui/core/calculator.h"
#include "ui/core/file_access.h"
#include "ui/core/ini_text.h"
#include "tests/support/file_bytes.h"

namespace kalmor {
namespace {

namespace fs = std::filesystem;

// Drives the settings reader and writer through a calculator: a load is judged by the calculator's
// state afterwards, a save by the bytes on disk and the names left in the directory. The fixture
// gives each file test a fresh directory and a point as decimal separator, and tests start from a
// calculator that has already taken an empty command line. Error paths put a counted fault into
// the file calls, either an error code or the end of a forked child, and move it one call further
// per round until a save gets through. The section line repair is tested on plain strings, without
// files.
constexpr Extended Pi = 3.14159265358979323846264338327950288L;

// The environment variable wins over the source tree, so the tests can run away from where they
// were built. An empty name gives the fixture directory itself with a trailing slash, which the
// test over all fixtures uses to list it.
std::string Fixture(const std::string& name) {
    const char* root = std::getenv("KALMOR_TEST_DATA");
    return std::string(root != nullptr ? root : KALMOR_SOURCE_DIR "/tests/data") + "/settings/" + name;
}


// GoogleTest builds a new object of this class for each test, so the directory and the separator
// guard are never shared between tests.
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id plus test name keeps test processes that run at the same time out of each
        // other's files.
        Dir_ = fs::temp_directory_path() /
               ("kalmor-settings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a directory of this name, and its files
        // would upset the checks on directory contents.
        fs::remove_all(Dir_);
        fs::create_directories(Dir_);
    }
    void TearDown() override { fs::remove_all(Dir_); }

    // A calculator as the window has it when the settings are read: command line applied.
    static std::unique_ptr<Calculator> Started() {
        auto calculator = std::make_unique<Calculator>();
        EXPECT_FALSE(calculator->ApplyCommandLine({}));
        return calculator;
    }
    // The result is an error message, so an empty optional means success and
    // EXPECT_FALSE(Load(...)) reads as "loaded without error". The braces hand over the
    // calculator's own members, which is why the tests look at the calculator afterwards.
    static std::optional<std::string> Load(Calculator& c, const std::string& file) {
        return RestoreSettings(file, {c.MainFunction(), c.Hist, c.ScientificPanelVisible, c.Placement});
    }
    // Takes the members in the same order as Load; here too an empty result means the file was
    // written.
    static std::optional<std::string> Save(Calculator& c, const std::string& file) {
        return StoreSettings(file, {c.MainFunction(), c.Hist, c.ScientificPanelVisible, c.Placement});
    }
    // Sorted because a directory iterator gives no fixed order. Subdirectories appear by name but
    // are not entered.
    std::vector<std::string> DirectoryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path Dir_;
    // Keeps number texts such as 3.14159265358979 in the expected bytes free of the separator
    // otherwise in force.
    DecimalSeparatorGuard Separator_{'.'};
};

TEST_F(SettingsFileTest, MissingFileGivesPiEAndAnEmptyHistory) {
    auto c = Started();
    // A wrong value first, so that the check on Pi proves the load set it again and did not merely
    // leave it alone.
    c->MainFunction().SetVariable("Pi", 3.0L);
    c->ScientificPanelVisible = true;
    EXPECT_FALSE(Load(*c, (Dir_ / "none.ini").string()));
    EXPECT_EQ(c->MainFunction().GetVariable("Pi"), Pi);
    EXPECT_TRUE(c->Hist.Empty());
    EXPECT_EQ(c->Hist.MaxCount, 20);
    EXPECT_TRUE(c->ScientificPanelVisible) << "the default is the panel's state";
    EXPECT_FALSE(c->Placement.Valid);
}

TEST_F(SettingsFileTest, FixtureFilesAreReadAsWritten) {
    struct Case {
        const char* Note;
        const char* File;
        // Compared as a whole and in order, so a missing, extra or swapped entry fails.
        std::vector<std::string> History;
        std::vector<std::pair<std::string, Extended>> Variables; // checked by name
        // The total, including variables not listed above. It catches names that were read but
        // should not have been: with "a" and "z" listed and 4 expected, two more must exist and no
        // others.
        int VariableCount;
        std::int16_t MaxCount;
    };
    // Literals such as "\x9F" "e" are split because a hex escape takes in every hex digit that
    // follows; joined, the "e" would become part of the number.
    const std::vector<Case> cases = {
        {"commas read on a point system: declared, values kept", "decimal_commas.ini", {"r*2"},
         {{"Pi", Pi}, {"r", 0.0L}}, 3, 20},
        {"counts of 2^31-1 read only the keys there are", "huge_counts.ini", {"1+1", "x"},
         {{"a", 1.0L}, {"z", 9.0L}}, 4, 20},
        {"@ and the byte A7 are the line breaks; Windows-1252 read", "line_marks_cp1252.ini",
         {"a\r\nb", "mail\rhost", "Gr\xC3\xB6\xC3\x9F" "e"}, {{"Pi", Pi}}, 2, 20},
        {"keys beyond the counts are not read", "count_beyond_keys.ini", {"first", "second"},
         {{"a", 1.0L}}, 3, 20},
        {"UTF-8 files are read as such", "utf8.ini", {"a\r\nb", "\xC3\xA4+1"},
         {{"\xC3\xA4", 4.0L}}, 3, 20},
        {"MaxCount below the stored entries keeps them all", "max_count_below_entries.ini",
         {"0+1", "1+1", "2+1", "3+1", "4+1", "5+1", "6+1", "7+1", "8+1", "9+1", "10+1", "11+1",
          "12+1", "13+1", "14+1", "15+1", "16+1", "17+1", "18+1", "19+1"},
         {}, 2, 5},
        {"names ignore case, 0x is hex, junk gives the default", "case_hex_and_junk.ini", {"x", "y"},
         {{"Pi", Pi}, {"e", std::exp(1.0L)}}, 2, 4464},
        {"a negative count reads nothing and sets no constants", "negative_count.ini", {}, {}, 2, 20},
        {"the keys under a section line left open do not join the section before",
         "unclosed_section.ini", {"kept"}, {{"a", 1.0L}}, 3, 20},
        {"a signature character inside the text is part of its key", "inner_signature.ini",
         {"1+1"}, {{"Pi", Pi}}, 2, 20},
    };
    for (const Case& c : cases) {
        // A new calculator per case, so no history or variable from the previous file can satisfy
        // a check.
        auto calc = Started();
        EXPECT_FALSE(Load(*calc, Fixture(c.File))) << c.Note;
        EXPECT_EQ(calc->Hist.Entries(), c.History) << c.Note;
        EXPECT_EQ(calc->Hist.MaxCount, c.MaxCount) << c.Note;
        EXPECT_EQ(calc->MainFunction().VariableCount(), c.VariableCount) << c.Note;
        for (const auto& [name, value] : c.Variables)
            EXPECT_EQ(calc->MainFunction().GetVariable(name), value) << c.Note << ": " << name;
    }
}

// The first save may tidy a fixture's layout, but from then on loading and saving must change
// nothing. Otherwise a file would grow or lose keys a little with each program run.
TEST_F(SettingsFileTest, EveryFixtureSavedTwiceGivesTheSameBytesAndKeepsItsKeys) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> kept = {
        // Each save used to add a line to the open section's name.
        {"unclosed_section.ini", {"0=kept\n", "0=not a formula\n"}},
        // A save put the key with the signature first, the reader dropped the signature and
        // the key merged with "Theme".
        {"inner_signature.ini", {"\xEF\xBB\xBFtheme=dark\n", "Theme=light\n"}},
        // The empty section left blank lines before the comment, which came first next time
        // and was read as the file's comment.
        {"empty_section_and_comment.ini", {"; notes on Other\n", "[Other]\nKeep=me\n"}},
    };
    std::vector<std::string> files;
    // Listing the directory brings a newly added fixture under this test without a change here.
    for (const auto& entry : fs::directory_iterator(Fixture("")))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    // With an empty fixture directory the loop below would pass without checking anything.
    ASSERT_GE(files.size(), kept.size());
    const fs::path file = Dir_ / "kalmor.ini";
    for (const std::string& name : files) {
        // The copy from the previous fixture is still there, and copy_file reports an error for an
        // existing target unless told to overwrite.
        fs::copy_file(Fixture(name), file, fs::copy_options::overwrite_existing);
        std::vector<std::string> saves;
        for (int round = 0; round < 2; ++round) {
            // The second round starts from a new calculator, so its output depends on what the
            // first save put on disk and not on state left in memory.
            auto c = Started();
            ASSERT_FALSE(Load(*c, file.string())) << name;
            ASSERT_FALSE(Save(*c, file.string())) << name;
            saves.push_back(ReadBytes(file));
        }
        EXPECT_EQ(saves[1], saves[0]) << name;
        for (const auto& [keptName, lines] : kept)
            if (keptName == name) {
                // Looked up in the second save, since a key can survive one pass and be lost in
                // the next.
                for (const std::string& line : lines)
                    EXPECT_NE(saves[1].find(line), std::string::npos)
                        << name << ": " << line << "\n" << saves[1];
            }
    }
}

// An open section line gets a second bracket in front and a closing one behind: "[a" becomes
// "[[a]", so the keys below it belong to a section named "[a". Text that needs no repair must come
// back byte for byte.
TEST(IniTextTest, OnlyOpenSectionLinesAreClosed) {
    struct Case {
        const char* Note;
        // A std::string and not a char pointer, because one case holds a zero byte in the middle.
        std::string Text;
        std::string WellFormed;
    };
    // A marker for the table: a case carrying it expects its own input back.
    const std::string same = "unchanged";
    // The zero byte case passes its lengths explicitly, 5 for the input and 7 once two brackets
    // are added; without them the string would end at the zero. The "[b" behind the zero stays
    // open.
    const std::vector<Case> cases = {
        {"an open line and its keys", "[a\nx=1\n", "[[a]\nx=1\n"},
        {"Windows line ends", "[History\r\n0=x\r\n", "[[History]\r\n0=x\r\n"},
        {"a lone carriage return ends the line", "[a\rx=1", "[[a]\rx=1"},
        {"blanks and line breaks after the bracket are skipped", "[ \r\n\t abc  \n",
         "[[abc  ]\n"},
        {"at the end of the text", "k=v\n  [", "k=v\n  [[]"},
        {"after the signature", "\xEF\xBB\xBF[a\n", "\xEF\xBB\xBF[[a]\n"},
        {"the reader stops at a zero byte", std::string("[a\0[b", 5), std::string("[[a]\0[b", 7)},
        {"a section over two lines is closed", "[\n\n History ]\n0=x\n", same},
        {"an empty section", "[]\n", same},
        {"a bracket in a comment, a key and a value", ";[a\n#[b\nk[=[c\n=[d\n", same},
        {"a line without = that holds a bracket", "text [a\n", same},
        {"a signature before the bracket makes a key line", "\n\xEF\xBB\xBF[a\n", same},
        {"what the library writes", "; c\n\n\n[Other]\nKeep=me\n[History]\nCount=1\n0=[a\n", same},
    };
    for (const Case& c : cases) {
        const std::string& expected = c.WellFormed == same ? c.Text : c.WellFormed;
        EXPECT_EQ(WellFormedIniText(c.Text), expected) << c.Note;
        // Repairing repaired text must do nothing, or "[[a]" would gain brackets with each pass.
        EXPECT_EQ(WellFormedIniText(expected), expected) << c.Note << ": closed lines stay";
    }
}

TEST_F(SettingsFileTest, PanelVisibilityIsReadButTheModeStays) {
    auto c = Started();
    ASSERT_FALSE(c->ApplyCommandLine({"\\D2", "x"}));
    // Set to false so that the true expected below can only have come from the file.
    c->ScientificPanelVisible = false;
    EXPECT_FALSE(Load(*c, Fixture("decimal_commas.ini")));
    EXPECT_TRUE(c->ScientificPanelVisible);
    EXPECT_EQ(c->Mode, CalcMode::Diff);
}

TEST_F(SettingsFileTest, SaveAndLoadRoundTrip) {
    const std::string file = (Dir_ / "kalmor.ini").string();
    {
        auto c = Started();
        TKaMathTreeFunction& f = c->MainFunction();
        // The first element names its pair type and the braced ones after it take that type. The
        // zero for "c" is there to be left out by the save.
        for (const auto& [name, value] : {std::pair{"b", 2.0L}, {"c", 0.0L}, {"d", 3.0L}}) {
            f.DeclareVariable(name);
            f.SetVariable(name, value);
        }
        c->Hist.Append("1+2");
        // Covers both line marks. CR LF is written as "@" and the byte A7, a lone CR as "@". A
        // typed "@" looks the same on disk as a lone CR, so "b@c" comes back as "b\rc".
        c->Hist.Append("a\r\nb@c");
        c->ScientificPanelVisible = true;
        c->Placement = {true, 10, 20, 300, 400, false};
        ASSERT_FALSE(Save(*c, file));
    }
    const std::string bytes = ReadBytes(file);
    // Of b, c, d, Pi and e, the zero c is skipped, which leaves four.
    EXPECT_NE(bytes.find("Count=4\n"), std::string::npos) << "the 0 variable is not saved:\n" << bytes;
    EXPECT_NE(bytes.find("name1=b\nvalue1=2\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("name4=Pi\nvalue4=3.14159265358979\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("1=a@\xA7" "b@c\n"), std::string::npos) << "Windows-1252 on disk:\n" << bytes;
    EXPECT_EQ(bytes.find("c\nvalue"), std::string::npos) << bytes;

    // A second calculator, so what is checked from here on was read from the file.
    auto c = Started();
    ASSERT_FALSE(Load(*c, file));
    TKaMathTreeFunction& f = c->MainFunction();
    EXPECT_EQ(f.GetVariable("b"), 2.0L);
    EXPECT_EQ(f.GetVariable("d"), 3.0L);
    EXPECT_EQ(f.VariableIndex("c"), -1);
    // The saved text has 15 significant digits, so this is not the full constant; compare the test
    // with all variables zero, where the exact one returns.
    EXPECT_EQ(f.GetVariable("Pi"), 3.14159265358979L) << "read back from its 15-digit text";
    EXPECT_EQ(c->Hist.Entries(), (std::vector<std::string>{"1+2", "a\r\nb\rc"}));
    EXPECT_TRUE(c->ScientificPanelVisible);
    EXPECT_TRUE(c->Placement.Valid);
    EXPECT_EQ(c->Placement.Left, 10);
    EXPECT_EQ(c->Placement.Top, 20);
    EXPECT_EQ(c->Placement.Width, 300);
    EXPECT_EQ(c->Placement.Height, 400);
}

// In memory the history is UTF-8, on disk it must stay Windows-1252: the two bytes C3 B6 go back
// to the single byte F6, and C3 9F to DF.
TEST_F(SettingsFileTest, AWindows1252FileKeepsItsBytesThroughLoadAndSave) {
    const fs::path file = Dir_ / "kalmor.ini";
    fs::copy_file(Fixture("line_marks_cp1252.ini"), file);
    auto c = Started();
    ASSERT_FALSE(Load(*c, file.string()));
    ASSERT_FALSE(Save(*c, file.string()));
    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find("0=a@\xA7" "b\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("1=mail@host\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("2=Gr\xF6\xDF" "e\n"), std::string::npos) << bytes;
}

TEST_F(SettingsFileTest, AllZeroVariablesSaveCountZeroAndTheExactConstantsReturn) {
    const std::string file = (Dir_ / "kalmor.ini").string();
    auto c = Started();
    // Zero variables are not written, so with both constants at zero none remain. Loading a count
    // of zero then sets the constants afresh instead of leaving them missing.
    c->MainFunction().SetVariable("Pi", 0.0L);
    c->MainFunction().SetVariable("e", 0.0L);
    ASSERT_FALSE(Save(*c, file));
    auto next = Started();
    next->MainFunction().SetVariable("Pi", 1.0L);
    ASSERT_FALSE(Load(*next, file));
    EXPECT_EQ(next->MainFunction().GetVariable("Pi"), Pi);
}

TEST_F(SettingsFileTest, SaveKeepsOtherKeysModeAndLinksAndWritesUtf8OnlyWhenNeeded) {
    const fs::path real = Dir_ / "real";
    fs::create_directories(real);
    const fs::path target = real / "target.ini";
    // Count=9 covers the keys 0 to 8. The save below writes a single entry, which puts key 8
    // beyond the new count.
    WriteBytes(target, "; a comment\n[Other]\nKeep=me\n[History]\nCount=9\n8=old beyond\n");
    ::chmod(target.c_str(), 0640);
    const fs::path link = Dir_ / "kalmor.ini";
    // The link target is relative and is resolved from the link's own directory, not from the
    // working directory.
    fs::create_symlink(fs::path("real") / "target.ini", link);

    auto c = Started();
    c->Hist.Append("\xCF\x80*2"); // a character Windows-1252 lacks
    ASSERT_FALSE(Save(*c, link.string()));

    // Renaming a new file onto the link's path would replace the link and leave the target with
    // its old text.
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    const std::string bytes = ReadBytes(target);
    EXPECT_NE(bytes.find("Keep=me"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("8=old beyond"), std::string::npos) << "keys beyond the count stay";
    EXPECT_NE(bytes.find("0=\xCF\x80*2"), std::string::npos) << "kept as UTF-8 rather than lost";
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions, which a replacement file has to
    // take over from the old one.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"kalmor.ini", "real"}));
    // The link and its target lie in different directories, so both are searched for leftovers.
    std::vector<std::string> inReal;
    for (const auto& entry : fs::directory_iterator(real))
        inReal.push_back(entry.path().filename().string());
    EXPECT_EQ(inReal, std::vector<std::string>{"target.ini"}) << "no temporary left";

    auto back = Started();
    ASSERT_FALSE(Load(*back, link.string()));
    EXPECT_EQ(back->Hist.Entries(), std::vector<std::string>{"\xCF\x80*2"});
}

TEST_F(SettingsFileTest, AFailingCallAtAnyPointLeavesTheOldFileAndNoTemporary) {
    const fs::path file = Dir_ / "kalmor.ini";
    const std::string old = "[History]\nCount=1\n0=old\n";
    WriteBytes(file, old);
    auto c = Started();
    c->Hist.Append("new");
    int failAt = 1;
    // Round n makes the nth file call fail. The limit of 100 ends the loop should saves never
    // succeed.
    for (; failAt < 100; ++failAt) {
        std::optional<std::string> message;
        {
            // Scoped to the save alone, so the reads and the directory listing below run without
            // the fault. Odd rounds report a full disk, even ones an input/output error.
            FileFaultGuard fault(failAt, failAt % 2 ? ENOSPC : EIO);
            message = Save(*c, file.string());
        }
        // No message means the save completed, so the failing points have all been tried.
        if (!message)
            break;
        EXPECT_NE(message->find("Die Einstellungsdatei kann nicht geschrieben werden: "), std::string::npos);
        EXPECT_EQ(ReadBytes(file), old) << "call " << failAt;
        EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"kalmor.ini"}) << "call " << failAt;
    }
    // Calls 1 to 6 at least must each have made a save fail, so the first success comes at 7 or
    // later.
    EXPECT_GT(failAt, 6) << "a save makes at least read, open, write, sync, close and rename calls";
    EXPECT_NE(ReadBytes(file).find("0=new"), std::string::npos);
}

TEST_F(SettingsFileTest, KilledMidSaveTheFileIsTheOldOrTheNewOne) {
    const fs::path file = Dir_ / "kalmor.ini";
    const std::string old = "[History]\nCount=1\n0=old\n";
    auto c = Started();
    c->Hist.Append("new");
    WriteBytes(Dir_ / "expected.ini", old);
    // An undisturbed save over the same old text gives the exact bytes a finished save must
    // produce.
    ASSERT_FALSE(Save(*c, (Dir_ / "expected.ini").string()));
    const std::string expectedNew = ReadBytes(Dir_ / "expected.ini");
    fs::remove(Dir_ / "expected.ini");
    bool sawNew = false;
    for (int killAt = 1; killAt < 100 && !sawNew; ++killAt) {
        // Each round starts from the old text, since a child ended late may already have put the
        // new file in place.
        WriteBytes(file, old);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Ends the child at the chosen file call, so no cleanup code of the save gets to run.
            FileFaultGuard kill(killAt, 0, FileFault::ProcessExit);
            Save(*c, file.string());
            // Leaves without destructors or exit handlers, so the child neither deletes the shared
            // test directory nor reports test results. Status 3 tells the parent that the save
            // finished.
            std::_Exit(3); // the save got through
        }
        int status = 0;
        // The file is read after the child has ended, so it can no longer change during the check.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string now = ReadBytes(file);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
            sawNew = true;
            EXPECT_EQ(now, expectedNew);
        } else {
            // Both contents are right here: the child may end before or after the new file takes
            // the old one's name. A mixture or a shortened file is not.
            EXPECT_TRUE(now == old || now == expectedNew) << "killed at call " << killAt << ":\n" << now;
        }
        for (const auto& entry : fs::directory_iterator(Dir_))
            if (entry.path().filename() != "kalmor.ini")
                fs::remove(entry.path()); // what a killed save leaves behind
    }
    // Without a completed save the loop would have stopped at its limit with later calls untested.
    EXPECT_TRUE(sawNew);
}

TEST_F(SettingsFileTest, HugeFilesAreRefusedAndNotOverwritten) {
    const fs::path file = Dir_ / "kalmor.ini";
    {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // Sets the length one byte over the limit without writing that much data.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(MaxSettingsFileBytes) + 1), 0);
        ::close(fd);
    }
    auto c = Started();
    c->MainFunction().SetVariable("Pi", 1.0L);
    const std::optional<std::string> message = Load(*c, file.string());
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("Die Einstellungsdatei kann nicht gelesen werden: "), std::string::npos);
    EXPECT_EQ(c->MainFunction().GetVariable("Pi"), Pi) << "the defaults apply";
    // The refusal extends to saving: a file that could not be read would otherwise be replaced and
    // its contents lost.
    EXPECT_TRUE(Save(*c, file.string()));
    EXPECT_EQ(fs::file_size(file), MaxSettingsFileBytes + 1);
}

TEST_F(SettingsFileTest, TheFileIsNamedAfterTheProgramInTheCurrentDirectory) {
    // The working directory is process-wide: it is back before the check, even on a throw.
    struct WorkingDirectory {
        // Taken when the object is created, so it must be declared before the directory changes.
        fs::path Saved = fs::current_path();
        ~WorkingDirectory() { fs::current_path(Saved); }
    };
    Calculator c;
    {
        const WorkingDirectory restore;
        fs::current_path(Dir_);
        c.SetSettingsFileName("kalmor");
    }
    // Checked after the old directory is back, so the name must have been made absolute when it
    // was set. The canonical form is needed because the temporary directory may be reached through
    // a link, which the current path does not show.
    EXPECT_EQ(fs::path(c.SettingsFileName()), fs::canonical(Dir_) / "kalmor.ini");

    // A removed working directory has no name; the file must not land in the root instead.
    const fs::path gone = Dir_ / "gone";
    fs::create_directory(gone);
    {
        const WorkingDirectory restore;
        fs::current_path(gone);
        // Removed while it is the working directory, so asking for the current path fails and the
        // bare file name is kept.
        fs::remove(gone);
        c.SetSettingsFileName("kalmor");
    }
    EXPECT_EQ(c.SettingsFileName(), "kalmor.ini");
}

} // namespace
} // namespace kalmor
