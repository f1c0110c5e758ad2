// Tests of the whole-file write over every kind of target a path can name: only a file is
// replaced, pipes and devices are written into, the rest is refused; and of reading a pipe.
#include "ui/core/settings/atomic_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/file_bytes.h"

namespace kalmor {
namespace {

namespace fs = std::filesystem;

// Writes to and reads from real file system objects in a scratch directory that SetUp makes and
// TearDown removes. The tests check three things about a target: whether the write reported a
// failure, what the target then holds, and that the path is still the same kind of object.
// WriteThroughFifo adds a reading thread, since a pipe takes data only while someone has its other
// end open. An empty optional from WriteFileAtomically means success; otherwise it holds the
// reason as text.
class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process number and test name keep test processes that run side by side out of each
        // other's directory.
        Dir_ = fs::temp_directory_path() /
               ("kalmor-atomic-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run with the same process number may have left the directory behind, and old
        // files would change what the cases find.
        fs::remove_all(Dir_);
        fs::create_directories(Dir_);
    }
    void TearDown() override { fs::remove_all(Dir_); }

    // What a FIFO receives while the write runs.
    static std::optional<std::string>
    WriteThroughFifo(const fs::path& fifo, const std::string& bytes, std::string& received) {
        // The reader needs its own thread: opening a FIFO for reading blocks until a writer opens
        // it.
        std::thread reader([&] {
            const int fd = ::open(fifo.c_str(), O_RDONLY);
            char buffer[4096];
            ssize_t n;
            // read gives 0 once the last writer has closed the pipe, which ends the loop. The
            // bytes may arrive in several pieces, so they are appended.
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
                received.append(buffer, static_cast<std::size_t>(n));
            ::close(fd);
        });
        // The writer opens without waiting: it tries until the reader is there.
        std::optional<std::string> failure = WriteFileAtomically(fifo.string(), bytes);
        // At most 1000 tries 2 ms apart, about two seconds, for the thread to reach its open.
        for (int attempt = 0; failure && attempt < 1000; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            failure = WriteFileAtomically(fifo.string(), bytes);
        }
        // Joining comes before the return because the thread writes to the caller's string until
        // it ends.
        reader.join();
        return failure;
    }

    fs::path Dir_;
};

TEST_F(AtomicFileTest, OnlyAFileIsReplacedAndEveryOtherTargetIsWrittenIntoOrRefused) {
    struct Case {
        const char* Note;
        // The makers run one after the other in the same directory, so each uses a name of its
        // own.
        std::function<fs::path(const fs::path&)> Make; // the target, made in the directory
        bool Written;                                  // else refused with a reason
        fs::file_type TypeAfter;                       // of the path itself, links not followed
    };
    const std::vector<Case> cases = {
        {"a missing file is made", [](const fs::path& d) { return d / "new"; }, true,
         fs::file_type::regular},
        {"a file is replaced",
         [](const fs::path& d) {
             WriteBytes(d / "old", "old text");
             return d / "old";
         },
         true, fs::file_type::regular},
        {"a link is followed, the link stays",
         [](const fs::path& d) {
             WriteBytes(d / "target", "old");
             // The link text is relative and resolves against the link's directory, not the
             // working directory.
             fs::create_symlink("target", d / "link");
             return d / "link";
         },
         true, fs::file_type::symlink},
        {"a dangling link is followed: its target is made",
         [](const fs::path& d) {
             // The target must stay missing here; the write has to create "absent" and leave the
             // link itself alone.
             fs::create_symlink("absent", d / "dangling");
             return d / "dangling";
         },
         true, fs::file_type::symlink},
        {"a directory is refused",
         [](const fs::path& d) {
             fs::create_directory(d / "dir");
             return d / "dir";
         },
         false, fs::file_type::directory},
        {"a socket is refused",
         [](const fs::path& d) {
             const fs::path path = d / "sock";
             // bind creates the socket's node in the file system, and the node stays after the
             // descriptor is closed.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // sun_path is a short fixed array; snprintf never writes past it and always ends it
             // with a zero byte.
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
             ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
             ::close(fd);
             return path;
         },
         false, fs::file_type::socket},
        {"a FIFO without a reader is not waited for, and stays",
         [](const fs::path& d) {
             ::mkfifo((d / "fifo").c_str(), 0600);
             return d / "fifo";
         },
         false, fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        const fs::path target = c.Make(Dir_);
        const std::optional<std::string> failure = WriteFileAtomically(target.string(), "new");
        // The message is printed when a write fails that should have worked.
        EXPECT_EQ(!failure, c.Written) << failure.value_or("");
        if (failure) {
            EXPECT_FALSE(failure->empty());
        }
        // symlink_status looks at the path itself. With status a link replaced by a plain file
        // would go unnoticed.
        EXPECT_EQ(fs::symlink_status(target).type(), c.TypeAfter);
        if (c.Written) {
            // Reading does follow links, so for the link cases this looks at the target's bytes.
            EXPECT_EQ(ReadBytes(target), "new");
        }
    }
}

TEST_F(AtomicFileTest, APipeAndADescriptorAreWrittenIntoAsTheyStand) {
    const fs::path fifo = Dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    EXPECT_FALSE(WriteThroughFifo(fifo, "through the pipe", received));
    EXPECT_EQ(received, "through the pipe");
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);

    // /dev/fd/N is the open descriptor, wherever it leads (here a file opened for appending).
    const fs::path log = Dir_ / "log";
    WriteBytes(log, "kept\n");
    // The descriptor must stay open during the write, as the path names it by number. That "kept"
    // survives and "added" follows shows that the file was neither replaced nor cut to length nor
    // written from its start.
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(WriteFileAtomically("/dev/fd/" + std::to_string(fd), "added\n"));
    ::close(fd);
    EXPECT_EQ(ReadBytes(log), "kept\nadded\n");
}

TEST_F(AtomicFileTest, ACharacterDeviceIsWrittenIntoAndAFullOneIsAFailure) {
    // A device node of our own (the kernel's "full" device), so no system node is at stake.
    const fs::path full = Dir_ / "full";
    // Without the right to create device nodes the test is skipped, not failed.
    if (::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "device nodes need root here";
    // The device accepts being opened but answers writes with "no space left", so the error has to
    // come from the write.
    const std::optional<std::string> failure = WriteFileAtomically(full.string(), "x");
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, "Kein Speicherplatz auf dem Gerät");
    EXPECT_EQ(fs::symlink_status(full).type(), fs::file_type::character);
}

TEST_F(AtomicFileTest, APipeIsReadWithoutWaitingForAWriter) {
    const fs::path fifo = Dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // No writer ever opens this pipe, so a blocking open would hang the test. The expected outcome
    // is a successful read of zero bytes, distinct from a failure.
    const FileContents contents = ReadWholeFile(fifo.string(), 1024);
    EXPECT_EQ(contents.Status, FileContents::State::Read);
    EXPECT_EQ(contents.Bytes, "");
}

} // namespace
} // namespace kalmor
