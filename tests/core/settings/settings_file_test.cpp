// Tests of the settings file: fixture files read in, files written out, and saves that fail
// or are cut short.
#include "ui/core/settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/parser/definition_store.h"
#include "tests/support/file_bytes.h"
#include "ui/core/session/calculator.h"
#include "ui/core/settings/file_access.h"
#include "ui/core/settings/settings_location.h"

namespace kalmor {
namespace {

namespace fs = std::filesystem;

// Runs calculators against settings files in a scratch directory and against the fixture files:
// load, save, load again, then compare variables, history and bytes. State bundles a calculator's
// parts for RestoreSettings and StoreSettings; Load and Save wrap these and return a message on
// failure, nothing on success. Later tests make single file calls fail, or end the process at one,
// and demand that the settings file holds the old text or the new one, never a mixture. This
// constant has the precision of Extended, because the comparisons are exact.
constexpr Extended Pi = 3.14159265358979323846264338327950288L;

std::string Fixture(const std::string& name) {
    // The environment variable lets the tests run away from the source tree; otherwise the path
    // built in at compile time is used. An empty name gives the fixture directory itself.
    const char* root = std::getenv("KALMOR_TEST_DATA");
    return std::string(root != nullptr ? root : KALMOR_SOURCE_DIR "/tests/data") + "/settings/" +
           name;
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Dir_ = fs::temp_directory_path() /
               ("kalmor-settings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run of the same name may have left; several tests compare the
        // complete directory listing.
        fs::remove_all(Dir_);
        fs::create_directories(Dir_);
    }
    void TearDown() override { fs::remove_all(Dir_); }

    // A calculator as the window has it when the settings are read: command line applied.
    static std::unique_ptr<Calculator> Started(NumberFormat format = {}) {
        auto calculator = std::make_unique<Calculator>(format);
        // An empty command line is applied as well, so that the tests start from the same state as
        // a normal start.
        EXPECT_FALSE(calculator->ApplyCommandLine({}));
        return calculator;
    }
    // The state of c: its variables, history, panel and placement, numbers in its format.
    static SettingsState State(Calculator& c) {
        // The state refers to the calculator's own members: loading through it changes c, so c
        // must outlive it.
        SettingsState state{c.MainFunction(), c.Hist, c.ScientificPanelVisible, c.Placement};
        // The format is passed on separately because it decides which decimal separator a save
        // writes.
        state.Format = c.Format();
        return state;
    }
    static std::optional<std::string> Load(Calculator& c, const std::string& file) {
        return RestoreSettings(file, State(c));
    }
    static std::optional<std::string> Save(Calculator& c, const std::string& file) {
        return StoreSettings(file, State(c));
    }
    // The bytes a save of c writes over a file that holds old.
    std::string SavedOver(Calculator& c, const std::string& old) const {
        // Saves into a second file, because the result depends on the text saved over: foreign
        // sections and keys are kept.
        const fs::path file = Dir_ / "expected.ini";
        WriteBytes(file, old);
        EXPECT_FALSE(Save(c, file.string()));
        const std::string saved = ReadBytes(file);
        // Removed again, or it would appear in the directory listings the callers check.
        fs::remove(file);
        return saved;
    }
    std::vector<std::string> DirectoryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir_))
            names.push_back(entry.path().filename().string());
        // The iterator's order is unspecified; sorting makes the lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path Dir_;
};

TEST_F(SettingsFileTest, MissingFileGivesPiEAndAnEmptyHistory) {
    auto c = Started();
    // Pi gets a wrong value first, so that the check below proves the load set it.
    c->MainFunction().SetVariable("Pi", 3.0L);
    c->ScientificPanelVisible = true;
    // A missing file is the normal first start and no error.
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
        std::vector<std::string> History;
        std::vector<std::pair<std::string, Extended>> Variables; // checked by name
        // Counts the constants too, so a variable that should not have been read shows up although
        // only some are checked by name.
        int VariableCount;
        std::int16_t MaxCount;
    };
    // In stored history entries @ stands for a carriage return and the byte A7 for a line feed, so
    // "a@\xA7b" reads as "a\r\nb" and a lone @ gives "\r". The expected strings are UTF-8 whatever
    // the file's encoding. Some literals are split because a hex escape would swallow a following
    // "e".
    const std::vector<Case> cases = {
        {"commas read on a point system",
         "decimal_commas.ini",
         {"r*2"},
         {{"Pi", 3.14159265358979L}, {"r", 2.5L}},
         3,
         20},
        {"counts of 2^31-1 read only the keys there are",
         "huge_counts.ini",
         {"1+1", "x"},
         {{"a", 1.0L}, {"z", 9.0L}},
         4,
         20},
        {"@ and the byte A7 are the line breaks; Windows-1252 read",
         "line_marks_cp1252.ini",
         {"a\r\nb", "mail\rhost",
          "Gr\xC3\xB6\xC3\x9F"
          "e"},
         {{"Pi", Pi}},
         2,
         20},
        {"keys beyond the counts are not read",
         "count_beyond_keys.ini",
         {"first", "second"},
         {{"a", 1.0L}},
         3,
         20},
        {"UTF-8 files are read as such",
         "utf8.ini",
         {"a\r\nb", "\xC3\xA4+1"},
         {{"\xC3\xA4", 4.0L}},
         3,
         20},
        {"MaxCount below the stored entries keeps them all",
         "max_count_below_entries.ini",
         {"0+1",  "1+1",  "2+1",  "3+1",  "4+1",  "5+1",  "6+1",  "7+1",  "8+1",  "9+1",
          "10+1", "11+1", "12+1", "13+1", "14+1", "15+1", "16+1", "17+1", "18+1", "19+1"},
         {},
         2,
         5},
        {"names ignore case, 0x is hex, junk gives the default",
         "case_hex_and_junk.ini",
         {"x", "y"},
         {{"Pi", Pi}, {"e", std::exp(1.0L)}},
         2,
         4464},
        {"a negative count reads nothing and sets no constants",
         "negative_count.ini",
         {},
         {},
         2,
         20},
        {"a section line left open changes no section: the first of the two 0 keys is read",
         "unclosed_section.ini",
         {"kept"},
         {{"a", 1.0L}},
         3,
         20},
        {"a signature character inside the text is part of its key",
         "inner_signature.ini",
         {"1+1"},
         {{"Pi", Pi}},
         2,
         20},
        // Each of these lost the keys after the fault, or moved them to another section.
        {"zero bytes are dropped from their lines only",
         "nul_bytes.ini",
         {"xy", "z"},
         {{"a", 1.0L}, {"b", 2.0L}},
         4,
         20},
        {"a section line left open neither opens nor ends a section",
         "open_section_line.ini",
         {"kept", "also kept"},
         {{"v", 3.0L}},
         3,
         20},
        {"signature characters are dropped from their lines only",
         "signature_before_section.ini",
         {"x", "y"},
         {{"a", 1.0L}},
         3,
         20},
    };
    for (const Case& c : cases) {
        // A fresh calculator for each file, so that no variable or history entry of the case
        // before can fill a gap.
        auto calc = Started();
        // Odd content is no failure: even damaged files load without a message, and only what
        // cannot be used is passed over.
        EXPECT_FALSE(Load(*calc, Fixture(c.File))) << c.Note;
        EXPECT_EQ(calc->Hist.Entries(), c.History) << c.Note;
        EXPECT_EQ(calc->Hist.MaxCount, c.MaxCount) << c.Note;
        EXPECT_EQ(calc->MainFunction().VariableCount(), c.VariableCount) << c.Note;
        for (const auto& [name, value] : c.Variables)
            EXPECT_EQ(calc->MainFunction().GetVariable(name), value) << c.Note << ": " << name;
    }
}

TEST_F(SettingsFileTest, EveryFixtureSavedTwiceGivesTheSameBytesAndKeepsItsKeys) {
    // Lines that have to survive both saves literally, for files in which a rewrite could easily
    // move or merge them.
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
    // The directory is listed instead of naming files, so a new fixture is covered without a
    // change here.
    for (const auto& entry : fs::directory_iterator(Fixture("")))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    // Guards against a wrong or empty directory, with which the loop would pass without testing
    // anything.
    ASSERT_GE(files.size(), kept.size());
    const fs::path file = Dir_ / "kalmor.ini";
    for (const std::string& name : files) {
        // One target name serves all fixtures, hence the overwriting copy.
        fs::copy_file(Fixture(name), file, fs::copy_options::overwrite_existing);
        std::vector<std::string> saves;
        for (int round = 0; round < 2; ++round) {
            // The second round starts from a new calculator and the file the first one saved, so
            // it sees nothing but what is on disk.
            auto c = Started();
            ASSERT_FALSE(Load(*c, file.string())) << name;
            ASSERT_FALSE(Save(*c, file.string())) << name;
            saves.push_back(ReadBytes(file));
        }
        // The first save may differ from the fixture, for it brings keys up to date; from then on
        // nothing may move.
        EXPECT_EQ(saves[1], saves[0]) << name;
        for (const auto& [keptName, lines] : kept)
            if (keptName == name) {
                for (const std::string& line : lines)
                    EXPECT_NE(saves[1].find(line), std::string::npos)
                        << name << ": " << line << "\n"
                        << saves[1];
            }
    }
}

TEST_F(SettingsFileTest, PanelVisibilityIsReadButTheModeStays) {
    auto c = Started();
    // This command line selects the mode Diff, which the load must not reset.
    ASSERT_FALSE(c->ApplyCommandLine({"\\D2", "x"}));
    // The opposite of what the fixture stores, so that the check shows the value came from the
    // file.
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
        // c is 0 on purpose: variables with the value 0 are left out of the file.
        for (const auto& [name, value] : {std::pair{"b", 2.0L}, {"c", 0.0L}, {"d", 3.0L}}) {
            f.DeclareVariable(name);
            f.SetVariable(name, value);
        }
        c->Hist.Append("1+2");
        c->Hist.Append("a\r\nb@c");
        c->ScientificPanelVisible = true;
        c->Placement = {true, 10, 20, 300, 400, false};
        // The block ends the first calculator here, so the checks below can draw only on the file.
        ASSERT_FALSE(Save(*c, file));
    }
    const std::string bytes = ReadBytes(file);
    // b, d and the constants e and Pi make four; c is missing because it is 0.
    EXPECT_NE(bytes.find("Count=4\n"), std::string::npos) << "the 0 variable is not saved:\n"
                                                          << bytes;
    EXPECT_NE(bytes.find("name1=b\nvalue1=2\n"), std::string::npos) << bytes;
    // The value key has 15 significant digits, too few for Extended. The full precision checked
    // further down comes from a second key.
    EXPECT_NE(bytes.find("name4=Pi\nvalue4=3.14159265358979\n"), std::string::npos) << bytes;
    // The carriage return became @ and the line feed the byte A7, while the typed @ was written as
    // it is.
    EXPECT_NE(bytes.find("1=a@\xA7"
                         "b@c\n"),
              std::string::npos)
        << "Windows-1252 on disk:\n"
        << bytes;
    EXPECT_EQ(bytes.find("c\nvalue"), std::string::npos) << bytes;

    auto c = Started();
    ASSERT_FALSE(Load(*c, file));
    TKaMathTreeFunction& f = c->MainFunction();
    EXPECT_EQ(f.GetVariable("b"), 2.0L);
    EXPECT_EQ(f.GetVariable("d"), 3.0L);
    // -1 means there is no such variable, which differs from one that exists with the value 0.
    EXPECT_EQ(f.VariableIndex("c"), -1);
    EXPECT_EQ(f.GetVariable("Pi"), Pi) << "read back bit for bit from its exact key";
    // A typed @ and a carriage return share one mark on disk, so "b@c" comes back as "b\rc".
    EXPECT_EQ(c->Hist.Entries(), (std::vector<std::string>{"1+2", "a\r\nb\rc"}));
    EXPECT_TRUE(c->ScientificPanelVisible);
    EXPECT_TRUE(c->Placement.Valid);
    EXPECT_EQ(c->Placement.Left, 10);
    EXPECT_EQ(c->Placement.Top, 20);
    EXPECT_EQ(c->Placement.Width, 300);
    EXPECT_EQ(c->Placement.Height, 400);
}

TEST_F(SettingsFileTest, TheGraphsViewAndGenauAreAddedKeysThatOlderFilesLack) {
    const std::string file = (Dir_ / "kalmor.ini").string();
    // Adds the optional parts by pointer. A null pointer, as for the definitions here, leaves that
    // part out of both reading and writing, and State leaves out all of these.
    const auto state = [](Calculator& c) {
        return SettingsState{c.MainFunction(),
                             c.Hist,
                             c.ScientificPanelVisible,
                             c.Placement,
                             &c.GraphPlacement,
                             nullptr,
                             &c.GraphView,
                             &c.Edits.Precise};
    };
    {
        auto c = Started();
        // 1/3 has no finite binary or decimal form, so it shows whether the stored digits suffice.
        c->GraphView = {true, -2.5L, 1.0L / 3.0L};
        c->Edits.Precise = true;
        ASSERT_FALSE(StoreSettings(file, state(*c)));
    }
    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find("[ScientificPanel]\nVisible=0\nPrecise=1\n"), std::string::npos) << bytes;
    // The view has no companion key with exact bits; it is written with more digits than the 15 of
    // a variable's value, enough to get the same number back.
    EXPECT_NE(bytes.find("[GraphWindow]\nView=-2.5;0.3333333333333333333"), std::string::npos)
        << bytes;
    {
        auto c = Started();
        ASSERT_FALSE(RestoreSettings(file, state(*c)));
        EXPECT_TRUE(c->Edits.Precise);
        EXPECT_TRUE(c->GraphView.Valid);
        EXPECT_EQ(c->GraphView.XMin, -2.5L);
        EXPECT_EQ(c->GraphView.XMax, 1.0L / 3.0L) << "read back bit for bit";
        // A reader that knows only the older keys reads the file as before.
        auto old = Started();
        // State has no pointer for the view or for Precise, so both keep their start values, and
        // the unknown keys do not disturb the load.
        ASSERT_FALSE(Load(*old, file));
        EXPECT_FALSE(old->Edits.Precise);
        EXPECT_FALSE(old->GraphView.Valid);
    }
    // Older files and views that cannot be shown give today's start.
    for (const std::string view : {"", "View=1;1", "View=3;2", "View=a;b", "View=1,5;2",
                                   "View=-1e4932;1e4932", "View=1;2;3"}) {
        SCOPED_TRACE(view);
        // Refused are an empty range (1;1), a reversed one (3;2), text, a decimal comma, and three
        // numbers. With -1e4932 and 1e4932 each end is still a finite Extended, but the width of
        // 2e4932 exceeds its range.
        WriteBytes(file, "[ScientificPanel]\nVisible=1\n[GraphWindow]\n" + view + "\n");
        auto c = Started();
        ASSERT_FALSE(RestoreSettings(file, state(*c)));
        EXPECT_FALSE(c->GraphView.Valid);
        EXPECT_FALSE(c->Edits.Precise);
    }
}

TEST_F(SettingsFileTest, EveryVariableSurvivesARestartBitForBit) {
    const std::string file = (Dir_ / "kalmor.ini").string();
    const Extended third = 1.0L / 3.0L;
    std::string firstSinPi;
    {
        auto c = Started();
        c->MainFunction().DeclareVariable("t");
        c->MainFunction().SetVariable("t", third);
        // sin(Pi) is almost 0, and what remains comes from the last bits of Pi. A Pi read back
        // from 15 digits would give a visibly different result.
        c->SetInputText("sin(Pi)");
        ASSERT_FALSE(c->CalcButtonClick());
        firstSinPi = c->ResultText;
        ASSERT_FALSE(Save(*c, file));
    }
    const std::string bytes = ReadBytes(file);
    // A reader that knows only the value keys finds them as before.
    EXPECT_NE(bytes.find("value3=0.333333333333333\n"), std::string::npos) << bytes;
    // The key holds the 80 bits as 20 hex digits: sign and exponent, then the mantissa. 1/3 is
    // 1.333... * 2^-2, so the exponent is 16383 - 2 = 16381 = 3ffd, and the mantissa aaaa...ab is
    // rounded up in its last digit.
    EXPECT_NE(bytes.find("exact3=3ffdaaaaaaaaaaaaaaab\n"), std::string::npos) << bytes;

    struct Case {
        const char* Note;
        std::string Text; // the saved file, changed so
        Extended T;       // what t reads as
    };
    const std::string exactLine = "exact3=3ffdaaaaaaaaaaaaaaab\n";
    std::string withoutExact = bytes, editedValue = bytes, brokenExact = bytes;
    // Takes out the complete line with its line end; the value key of the same variable stays.
    withoutExact.erase(withoutExact.find(exactLine), exactLine.size());
    // The 24 characters are "value3=" and the 17 of the number. The exact key still says 1/3 and
    // now contradicts the value.
    editedValue.replace(editedValue.find("value3=0.333333333333333"), 24, "value3=0.25");
    // One less than the line's length keeps the line feed. The new bits are too short, 12 digits
    // for 20, and their exponent 7fff belongs to infinities and values that are no number.
    brokenExact.replace(brokenExact.find(exactLine), exactLine.size() - 1, "exact3=7fff80000000");
    // The exact bits count only as long as they agree with the readable value; otherwise the value
    // decides, so a file can still be edited by hand.
    const std::vector<Case> cases = {
        {"the exact bits come back", bytes, third},
        {"a file without the exact key reads as before", withoutExact, 0.333333333333333L},
        {"a value edited by hand wins over stale bits", editedValue, 0.25L},
        {"bits that are no number are passed over", brokenExact, 0.333333333333333L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        WriteBytes(file, c.Text);
        auto next = Started();
        ASSERT_FALSE(Load(*next, file));
        EXPECT_EQ(next->MainFunction().GetVariable("t"), c.T);
    }
    // The loop left its last, damaged text in the file; the restart below needs the original.
    WriteBytes(file, bytes);
    auto next = Started();
    ASSERT_FALSE(Load(*next, file));
    next->SetInputText("sin(Pi)");
    ASSERT_FALSE(next->CalcButtonClick());
    // Compares the displayed text, which is what a user would see change after a restart.
    EXPECT_EQ(next->ResultText, firstSinPi) << "the same result after a restart";
}

TEST_F(SettingsFileTest, AWindows1252FileKeepsItsBytesThroughLoadAndSave) {
    const fs::path file = Dir_ / "kalmor.ini";
    // Works on a copy, since saving would otherwise alter the fixture.
    fs::copy_file(Fixture("line_marks_cp1252.ini"), file);
    auto c = Started();
    ASSERT_FALSE(Load(*c, file.string()));
    ASSERT_FALSE(Save(*c, file.string()));
    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find("0=a@\xA7"
                         "b\n"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("1=mail@host\n"), std::string::npos) << bytes;
    // F6 and DF are the single bytes of Windows-1252 for characters that take two bytes each in
    // UTF-8. As long as a text fits that code page, a save must not convert the file.
    EXPECT_NE(bytes.find("2=Gr\xF6\xDF"
                         "e\n"),
              std::string::npos)
        << bytes;
}

TEST_F(SettingsFileTest, AllZeroVariablesSaveCountZeroAndTheExactConstantsReturn) {
    const std::string file = (Dir_ / "kalmor.ini").string();
    auto c = Started();
    // Both constants are set to 0, so nothing is left to save and the file gets a count of 0.
    c->MainFunction().SetVariable("Pi", 0.0L);
    c->MainFunction().SetVariable("e", 0.0L);
    ASSERT_FALSE(Save(*c, file));
    auto next = Started();
    // Another wrong value, to show that the load itself puts the constant back when the count is
    // 0.
    next->MainFunction().SetVariable("Pi", 1.0L);
    ASSERT_FALSE(Load(*next, file));
    EXPECT_EQ(next->MainFunction().GetVariable("Pi"), Pi);
}

TEST_F(SettingsFileTest, SaveKeepsOtherKeysModeAndLinksAndWritesUtf8OnlyWhenNeeded) {
    const fs::path real = Dir_ / "real";
    fs::create_directories(real);
    const fs::path target = real / "target.ini";
    // The file claims nine entries, and key 8 is the last of them. The save below stores one
    // entry, so key 8 lies beyond the new count.
    WriteBytes(target, "; a comment\n[Other]\nKeep=me\n[History]\nCount=9\n8=old beyond\n");
    ::chmod(target.c_str(), 0640);
    const fs::path link = Dir_ / "kalmor.ini";
    // A relative link in another directory than its target: the new file has to be put in place
    // beside the target, not beside the link.
    fs::create_symlink(fs::path("real") / "target.ini", link);

    auto c = Started();
    c->Hist.Append("\xCF\x80*2"); // a character Windows-1252 lacks
    ASSERT_FALSE(Save(*c, link.string()));

    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    const std::string bytes = ReadBytes(target);
    EXPECT_NE(bytes.find("Keep=me"), std::string::npos) << bytes;
    // Loading ignores such keys, and saving does not tidy them away.
    EXPECT_NE(bytes.find("8=old beyond"), std::string::npos) << "keys beyond the count stay";
    EXPECT_NE(bytes.find("0=\xCF\x80*2"), std::string::npos) << "kept as UTF-8 rather than lost";
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // A file that is written anew and renamed has its own mode, so the old mode must be carried
    // over for this to hold.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Both directories are checked, since a temporary file could be left beside the link or beside
    // the target.
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"kalmor.ini", "real"}));
    std::vector<std::string> inReal;
    for (const auto& entry : fs::directory_iterator(real))
        inReal.push_back(entry.path().filename().string());
    EXPECT_EQ(inReal, std::vector<std::string>{"target.ini"}) << "no temporary left";

    auto back = Started();
    ASSERT_FALSE(Load(*back, link.string()));
    // No marker in the file tells the encoding, yet the entry must come back as the same UTF-8
    // bytes.
    EXPECT_EQ(back->Hist.Entries(), std::vector<std::string>{"\xCF\x80*2"});
}

TEST_F(SettingsFileTest, AFailingCallAtAnyPointLeavesTheOldFileAndNoTemporary) {
    const fs::path file = Dir_ / "kalmor.ini";
    const std::string old = "[History]\nCount=1\n0=old\n";
    WriteBytes(file, old);
    auto c = Started();
    c->Hist.Append("new");
    int failAt = 1;
    // Each round lets a later file call of the save fail, until a save gets through; that ends the
    // loop. The limit of 100 only prevents an endless one.
    for (; failAt < 100; ++failAt) {
        std::optional<std::string> message;
        {
            // The guard works within this block alone; the reads and listings below must not meet
            // the fault. Odd numbers report a full disk, even ones an input/output error.
            FileFaultGuard fault(failAt, failAt % 2 ? ENOSPC : EIO);
            message = Save(*c, file.string());
        }
        if (!message)
            break;
        EXPECT_NE(message->find("Die Einstellungsdatei kann nicht geschrieben werden: "),
                  std::string::npos);
        // Checked after each failure, so no single call may be the point at which the old text is
        // already gone.
        EXPECT_EQ(ReadBytes(file), old) << "call " << failAt;
        EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"kalmor.ini"}) << "call " << failAt;
    }
    // If the save gave up checking its calls it would succeed early, and this bound would notice.
    EXPECT_GT(failAt, 6) << "a save makes at least read, open, write, sync, close and rename calls";
    EXPECT_NE(ReadBytes(file).find("0=new"), std::string::npos);
}

TEST_F(SettingsFileTest, KilledMidSaveTheFileIsTheOldOrTheNewOne) {
    const fs::path file = Dir_ / "kalmor.ini";
    const std::string old = "[History]\nCount=1\n0=old\n";
    auto c = Started();
    c->Hist.Append("new");
    // What a complete save makes of the old text, worked out before any process is ended.
    const std::string expectedNew = SavedOver(*c, old);
    bool sawNew = false;
    for (int killAt = 1; killAt < 100 && !sawNew; ++killAt) {
        // Put back for each round, as the round before may already have replaced the file.
        WriteBytes(file, old);
        // The child has its own copy of the calculator and can die without taking the test along;
        // only the file is shared.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Ends the child at the given call, with no chance to clean up, as a kill would.
            FileFaultGuard kill(killAt, 0, FileFault::ProcessExit);
            Save(*c, file.string());
            // _Exit skips destructors and the test framework's own shutdown, which must run only
            // in the parent. The 3 tells the parent that no call was left to stop at.
            std::_Exit(3); // the save got through
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string now = ReadBytes(file);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
            sawNew = true;
            EXPECT_EQ(now, expectedNew);
        } else {
            // Both texts are allowed because the child may die just before or just after the new
            // file takes its place.
            EXPECT_TRUE(now == old || now == expectedNew) << "killed at call " << killAt << ":\n"
                                                          << now;
        }
        // A killed save cannot remove its temporary file, so leftovers are expected here and
        // cleared for the next round.
        for (const auto& entry : fs::directory_iterator(Dir_))
            if (entry.path().filename() != "kalmor.ini")
                fs::remove(entry.path()); // what a killed save leaves behind
    }
    // Without this the loop could run out at 100 and never have seen a complete save.
    EXPECT_TRUE(sawNew);
}

TEST_F(SettingsFileTest, HugeFilesAreRefusedAndNotOverwritten) {
    const fs::path file = Dir_ / "kalmor.ini";
    {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // One byte above the limit. ftruncate sets the length without writing data, so the test
        // stays quick.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(MaxSettingsFileBytes) + 1), 0);
        ::close(fd);
    }
    auto c = Started();
    c->MainFunction().SetVariable("Pi", 1.0L);
    // Refusing the file gives a message but still applies the defaults, so the calculator is
    // usable.
    const std::optional<std::string> message = Load(*c, file.string());
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("Die Einstellungsdatei kann nicht gelesen werden: "),
              std::string::npos);
    EXPECT_EQ(c->MainFunction().GetVariable("Pi"), Pi) << "the defaults apply";
    // True means that a message came back. Saving over a file that could not be read would destroy
    // its contents, so the save is refused too.
    EXPECT_TRUE(Save(*c, file.string()));
    EXPECT_EQ(fs::file_size(file), MaxSettingsFileBytes + 1);
}

TEST_F(SettingsFileTest, StoredValuesAreReadWithEitherSeparatorAndWrittenWithTheSystems) {
    const fs::path file = Dir_ / "kalmor.ini";
    for (const char separator : {'.', ','}) {
        // "2,5" and "-1.25E3" must read alike under both formats. "1,5.5" contains both separators
        // and is no number, so c reads as 0.
        WriteBytes(file, "[Variables]\nCount=3\nname1=a\nvalue1=2,5\nname2=b\nvalue2=-1.25E3\n"
                         "name3=c\nvalue3=1,5.5\n");
        auto c = Started(NumberFormat{separator});
        ASSERT_FALSE(Load(*c, file.string()));
        EXPECT_EQ(c->MainFunction().GetVariable("a"), 2.5L) << separator;
        EXPECT_EQ(c->MainFunction().GetVariable("b"), -1250.0L) << separator;
        EXPECT_EQ(c->MainFunction().GetVariable("c"), 0.0L) << separator << ": no number";
        ASSERT_FALSE(Save(*c, file.string()));
        // Gives "value1=2.5" in the first round and "value1=2,5" in the second, whichever
        // separator the file had before.
        const std::string expected = std::string("value1=2") + separator + "5\n";
        EXPECT_NE(ReadBytes(file).find(expected), std::string::npos) << ReadBytes(file);
    }
}

// A file saved under one locale and read under the other: the same variables bit for bit, the
// same own functions, the same results.
TEST_F(SettingsFileTest, AFileSavedUnderOneLocaleReadsBackAlikeUnderTheOther) {
    const std::string file = (Dir_ / "kalmor.ini").string();
    // Includes the definitions, which State leaves out, and the format, so that writer and reader
    // differ in their separator.
    const auto state = [](Calculator& c) {
        SettingsState s{c.MainFunction(), c.Hist,  c.ScientificPanelVisible,
                        c.Placement,      nullptr, &c.Definitions()};
        s.Format = c.Format();
        return s;
    };
    // Takes the displayed text, so its decimal separator is that of the calculator it ran on.
    const auto result = [](Calculator& c, const std::string& formula) {
        c.SetInputText(formula);
        EXPECT_FALSE(c.CalcButtonClick());
        return c.ResultText;
    };
    for (const char written : {',', '.'}) {
        const char read = written == ',' ? '.' : ',';
        SCOPED_TRACE(std::string("written with ") + written + ", read with " + read);
        const std::string decimal = std::string("1") + written + "5";
        auto writer = Started(NumberFormat{written});
        // Parameters are separated by semicolons, which stay unambiguous when the comma is the
        // decimal separator. h calls f and g, so it works after loading only if these are back as
        // well.
        for (const std::string& definition :
             {"f(x) = " + decimal + "*x + 0" + written + "25", std::string("g(x; y) = x*y/3"),
              "h(t) = f(t) - g(t; " + decimal + ")"})
            writer->Define(definition);
        // The pieces join to -1 and 1,5E-7, that is -11,5E-7 and not -1,5E-7.
        ASSERT_FALSE(writer->ApplyCommandLine({"\\Va=" + decimal, "\\Vc=-1" + decimal + "E-7"}));
        writer->MainFunction().DeclareVariable("b");
        // b has no short decimal form and so depends on its exact key; a and c could be read from
        // their digits.
        writer->MainFunction().SetVariable("b", 1.0L / 3.0L);
        ASSERT_FALSE(StoreSettings(file, state(*writer)));

        auto reader = Started(NumberFormat{read});
        ASSERT_FALSE(RestoreSettings(file, state(*reader)));
        for (const char* name : {"a", "b", "c", "Pi", "e"})
            EXPECT_EQ(reader->MainFunction().GetVariable(name),
                      writer->MainFunction().GetVariable(name))
                << name;
        // An ASSERT, because the loop below uses the writer's count as index into the reader's
        // definitions.
        ASSERT_EQ(reader->OwnFunctionNames(), writer->OwnFunctionNames());
        for (int i = 0; i < writer->Definitions().Count(); ++i)
            EXPECT_EQ(DefinitionText(reader->Definitions().At(i)),
                      DefinitionText(writer->Definitions().At(i)));
        // With a = 1.5, f(a) is 2.5 and g(a; 1.5) is 0.75, so h(a) = 1.75; f(1/3) adds 0.75 and c
        // takes off 0.00000115, which leaves 2.49999885.
        std::string expected = result(*writer, "h(a) + f(b) + c");
        // The two results may differ in nothing but the separator, so it is exchanged before
        // comparing.
        std::replace(expected.begin(), expected.end(), written, read);
        EXPECT_EQ(result(*reader, "h(a) + f(b) + c"), expected);
        // Saved again under the reader's locale, the file still reads as the writer wrote it.
        ASSERT_FALSE(StoreSettings(file, state(*reader)));
        // A third calculator closes the circle: writer's format, reader's format and back, without
        // loss in b or in the names.
        auto again = Started(NumberFormat{written});
        ASSERT_FALSE(RestoreSettings(file, state(*again)));
        EXPECT_EQ(again->MainFunction().GetVariable("b"), writer->MainFunction().GetVariable("b"));
        EXPECT_EQ(again->OwnFunctionNames(), writer->OwnFunctionNames());
    }
}

TEST_F(SettingsFileTest, AWriteProtectedFileIsNotSavedAndTheMessageSaysWhy) {
    const fs::path file = Dir_ / "kalmor.ini";
    const std::string old = "[History]\nCount=1\n0=old\n";
    WriteBytes(file, old);
    ::chmod(file.c_str(), 0444);
    auto c = Started();
    c->Hist.Append("new");
    // Replacing a file by renaming needs write permission on the directory only, so the file's own
    // mode would not stop it. The save has to look at the mode itself.
    const std::optional<std::string> message = Save(*c, file.string());
    ASSERT_TRUE(message);
    EXPECT_EQ(*message,
              "Die Einstellungsdatei ist schreibgesch\xC3\xBCtzt, die Einstellungen werden "
              "nicht gespeichert: " +
                  file.string());
    EXPECT_EQ(ReadBytes(file), old);
    // The protection must survive the refused save, not be lifted for a try.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"kalmor.ini"});
}

TEST_F(SettingsFileTest, ASettingsFileThatIsAPipeIsNeverReplaced) {
    const fs::path file = Dir_ / "kalmor.ini";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    auto c = Started();
    EXPECT_FALSE(Load(*c, file.string())) << "read as empty, without waiting for a writer";
    c->Hist.Append("new");
    // Nobody reads from the pipe, so the save must give up with a message and not wait.
    const std::optional<std::string> message = Save(*c, file.string());
    ASSERT_TRUE(message) << "no reader: the save fails with a message";
    EXPECT_NE(message->find("Die Einstellungsdatei kann nicht geschrieben werden: "),
              std::string::npos)
        << *message;
    // Renaming a finished file over the path would have turned the pipe into a regular file.
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::fifo);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"kalmor.ini"});
}

TEST_F(SettingsFileTest, WithoutRoomForATemporaryFileTheFileIsWrittenInPlace) {
    const fs::path file = Dir_ / "kalmor.ini";
    // The new text is shorter, so the rest of the old one must be cut off.
    const std::string old =
        "[History]\nCount=1\n0=" + std::string(5000, 'o') + "\n[Other]\nKeep=me\n";
    auto c = Started();
    c->Hist.Append("new");
    const std::string expectedNew = SavedOver(*c, old);
    const auto inode = [&file] {
        // Renaming a new file into place gives the path another inode number, while writing over
        // the file keeps it. That is how the two ways are told apart.
        struct stat info {};
        ::stat(file.c_str(), &info);
        return info.st_ino;
    };
    bool inPlace = false;
    // The directory denies the temporary file: whichever call that is, the save goes on.
    for (int failAt = 1; failAt < 30; ++failAt) {
        WriteBytes(file, old);
        // Taken after the old text is put back, so a changed number can only come from the save.
        const auto before = inode();
        std::optional<std::string> message;
        {
            FileFaultGuard fault(failAt, EACCES);
            message = Save(*c, file.string());
        }
        // Either outcome is fine as long as message and contents agree: a message means the old
        // text is complete, no message means the new one is.
        EXPECT_EQ(ReadBytes(file), message ? old : expectedNew) << "call " << failAt;
        EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"kalmor.ini"}) << "call " << failAt;
        // Requires both a successful save and the same inode, in at least one round.
        inPlace = inPlace || (!message && inode() == before);
    }
    EXPECT_TRUE(inPlace) << "one save wrote over the file itself";
}

TEST_F(SettingsFileTest, ASaveRemovesTheTemporaryFilesOfEndedSaves) {
    const fs::path file = Dir_ / "kalmor.ini";
    WriteBytes(file, "");
    // The parent process is surely alive and is not this one, so its number can stand for another
    // running save.
    const std::string live = std::to_string(::getppid());
    struct Case {
        std::string Name;
        bool Removed;
    };
    // The first number after "tmp" is a process number. A file goes if that process does not exist
    // or is the saving process itself, which has no other save under way. A trailing character, a
    // negative number, a missing leading dot or another base name means the file is not one of
    // these temporaries and stays.
    const std::vector<Case> cases = {
        {".kalmor.ini.tmp999999999-0-0", true},                          // no such process
        {".kalmor.ini.tmp" + std::to_string(::getpid()) + "-7-1", true}, // this one, done
        {".kalmor.ini.tmp" + live + "-0-0", false},                      // a running save
        {".kalmor.ini.tmp999999999-0-0x", false},                        // not the naming
        {".kalmor.ini.tmp-1-0-0", false},
        {"kalmor.ini.tmp999999999-0-0", false},
        {".other.ini.tmp999999999-0-0", false},
    };
    for (const Case& entry : cases)
        WriteBytes(Dir_ / entry.Name, "stale");
    auto c = Started();
    ASSERT_FALSE(Save(*c, file.string()));
    for (const Case& entry : cases)
        EXPECT_EQ(fs::exists(Dir_ / entry.Name), !entry.Removed) << entry.Name;

    // A file of a running process that is older than an hour is stale too (the number may
    // belong to another process by now).
    const fs::path old = Dir_ / (".kalmor.ini.tmp" + live + "-0-0");
    // Two hours lie clearly beyond the limit of one hour, so small differences between clocks do
    // not matter.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(2));
    ASSERT_FALSE(Save(*c, file.string()));
    EXPECT_FALSE(fs::exists(old));
}

TEST_F(SettingsFileTest, TheFileIsInTheWorkingDirectoryWhenThereElseInTheConfigDirectory) {
    const fs::path with = Dir_ / "with";
    const fs::path without = Dir_ / "without";
    fs::create_directories(with);
    fs::create_directories(without);
    WriteBytes(with / "kalmor.ini", "");
    struct Case {
        const char* Note;
        std::string WorkingDirectory;
        const char* XdgConfigHome;
        const char* Home;
        std::string Expected;
    };
    // Environment and directory are passed as arguments, so these cases touch no real settings.
    // XDG_CONFIG_HOME counts only as an absolute path; empty or relative it falls back to .config
    // in the home directory, and a slash at the end of the home path is not doubled.
    const std::vector<Case> cases = {
        {"a file in the working directory stays in use", with.string(), "/conf", "/home/u",
         (with / "kalmor.ini").string()},
        {"none there: the configuration directory", without.string(), "/conf", "/home/u",
         "/conf/kalmor/kalmor.ini"},
        {"XDG_CONFIG_HOME unset", without.string(), nullptr, "/home/u/",
         "/home/u/.config/kalmor/kalmor.ini"},
        {"XDG_CONFIG_HOME empty", without.string(), "", "/home/u",
         "/home/u/.config/kalmor/kalmor.ini"},
        {"XDG_CONFIG_HOME relative", without.string(), "conf", "/home/u",
         "/home/u/.config/kalmor/kalmor.ini"},
        {"no home either: the working directory", without.string(), nullptr, "",
         (without / "kalmor.ini").string()},
        // A working directory that cannot be named: the file must not land in the root.
        {"an unnamed working directory stays relative", "", nullptr, nullptr, "kalmor.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsFilePath("kalmor", c.WorkingDirectory, c.XdgConfigHome, c.Home),
                  c.Expected)
            << c.Note;
}

TEST_F(SettingsFileTest, TheCalculatorFindsItsFileAndMakesTheConfigDirectory) {
    // The working directory and the environment are process-wide: they are back before the
    // checks, even on a throw.
    struct Restore {
        fs::path Directory = fs::current_path();
        // Must be declared before SavedXdg, which is initialised from it. The text is copied at
        // once because setenv may invalidate the pointer; afterwards it only tells whether the
        // variable was set.
        const char* Xdg = std::getenv("XDG_CONFIG_HOME");
        std::string SavedXdg = Xdg != nullptr ? Xdg : "";
        ~Restore() {
            fs::current_path(Directory);
            if (Xdg != nullptr)
                ::setenv("XDG_CONFIG_HOME", SavedXdg.c_str(), 1);
            else
                ::unsetenv("XDG_CONFIG_HOME");
        }
    };
    const fs::path config = Dir_ / "config";
    Calculator c;
    {
        const Restore restore;
        fs::current_path(Dir_);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // The path is worked out in this call, while directory and environment are changed, and
        // kept from then on.
        c.SetSettingsFileName("kalmor");
    }
    // Checked after the restore, so the stored path must not depend on the working directory any
    // more.
    EXPECT_EQ(c.SettingsFileName(), (config / "kalmor" / "kalmor.ini").string());
    ApplySettingsText("", {c.MainFunction(), c.Hist, c.ScientificPanelVisible, c.Placement});
    c.Hist.Append("1+1");
    // Neither "config" nor "config/kalmor" exists yet, so the save has to create both levels.
    ASSERT_FALSE(c.SaveSettings());
    // The new directory is open to its owner alone.
    EXPECT_EQ(fs::status(config / "kalmor").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_NE(ReadBytes(config / "kalmor" / "kalmor.ini").find("0=1+1"), std::string::npos);

    WriteBytes(Dir_ / "kalmor.ini", "");
    {
        const Restore restore;
        fs::current_path(Dir_);
        c.SetSettingsFileName("kalmor");
    }
    // current_path gives the directory with links resolved, and the temporary directory may be
    // reached through a link, so the expected path is resolved too.
    EXPECT_EQ(fs::path(c.SettingsFileName()), fs::canonical(Dir_) / "kalmor.ini");
}

} // namespace
} // namespace kalmor
