/*
 * Runs WriteFully, WriteFullyAt and ReadFully against real pipes and a temporary file. Pipe owns
 * both descriptors of a pipe and lets a test close the write end early, which is how a reader gets
 * to the end of the data. The write functions give 0 or an errno value, while ReadFully gives the
 * byte count, or -1 with errno set.
 */
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/file_io.h"

namespace {

class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe(m_fds), 0); }
    ~Pipe()
    {
        CloseWriteEnd();
        close(m_fds[0]);
    }
    int ReadEnd() const { return m_fds[0]; }
    int WriteEnd() const { return m_fds[1]; }
    void CloseWriteEnd()
    {
        if (m_fds[1] >= 0)
            close(m_fds[1]);
        // Marks the end as closed, so that the destructor does not close a number that may by then
        // belong to another descriptor.
        m_fds[1] = -1;
    }

private:
    int m_fds[2] = {-1, -1};
};

TEST(FileIo, WritesEverythingAndReadsUpToTheEnd)
{
    Pipe pipe;
    std::vector<char> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 13);
    ASSERT_EQ(WriteFully(pipe.WriteEnd(), data.data(), data.size()), 0);
    pipe.CloseWriteEnd();

    std::vector<char> read(4096);
    ASSERT_EQ(ReadFully(pipe.ReadEnd(), read.data(), read.size()), 1000);
    read.resize(1000);
    EXPECT_EQ(read, data);
    EXPECT_EQ(ReadFully(pipe.ReadEnd(), read.data(), read.size()), 0);
}

TEST(FileIo, ReportsTheErrorOfAFailedCall)
{
    Pipe pipe;
    char byte = 0;
    EXPECT_EQ(WriteFully(pipe.ReadEnd(), &byte, 1), EBADF);
    EXPECT_EQ(WriteFullyAt(pipe.WriteEnd(), &byte, 1, 0), ESPIPE);
    errno = 0;
    EXPECT_EQ(ReadFully(pipe.WriteEnd(), &byte, 1), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST(FileIo, WritesAtAnOffsetWithoutMovingThePosition)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int fd = fileno(file);
    ASSERT_EQ(WriteFully(fd, "abcdef", 6), 0);
    ASSERT_EQ(WriteFullyAt(fd, "XY", 2, 2), 0);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 6);

    // Six bytes are read into seven zeroed ones, so the last stays as the terminator std::string
    // needs.
    char content[7] = {};
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    EXPECT_EQ(ReadFully(fd, content, 6), 6);
    EXPECT_EQ(std::string(content), "abXYef");
    std::fclose(file);
}

void IgnoreSignal(int) {}

// A read blocked on a pipe is hit by signals whose handler does not restart system calls; the
// data written afterwards must still arrive instead of an error.
TEST(FileIo, ReadsOnAfterASignalInterruptsTheRead)
{
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = IgnoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    Pipe pipe;
    std::atomic<bool> started{false};
    ssize_t got = -2;
    char buffer[8] = {};
    std::thread reader([&] {
        started = true;
        got = ReadFully(pipe.ReadEnd(), buffer, sizeof buffer);
    });
    while (!started)
        std::this_thread::yield();
    // The flag is set just before the read begins, so the first signal may come too early; five of
    // them, 5 ms apart, make it likely that one hits the blocked read.
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pthread_kill(reader.native_handle(), SIGUSR1);
    }
    ASSERT_EQ(WriteFully(pipe.WriteEnd(), "12345678", 8), 0);
    // got and buffer are plain variables: only the join makes what the reader wrote visible to the
    // checks below.
    reader.join();
    sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_EQ(got, 8);
    EXPECT_EQ(std::string(buffer, 8), "12345678");
}

}  // namespace
