#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/settings_file.h"
#include "show/memory_preview.h"
#include "tests/support/private_olad.h"
#include "tests/support/show_builders.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using Levels = std::vector<uint8_t>;

// corvane-tool run as a user runs it, standard input and output not terminals.
class PlayProgram : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Ok()); }

    std::string SaveShow(ShowData& show)
    {
        const std::string path = m_folder.Path("show.cvn");
        std::string error;
        EXPECT_TRUE(SaveShowFile(show.Ref(), path, &error, nullptr)) << error;
        return path;
    }

    // Starts the program; Finish() waits for it.
    void Start(const std::vector<std::string>& args)
    {
        const std::string err = m_folder.Path("stderr");
        m_pid = fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0) {
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, STDIN_FILENO);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(CORVANE_TOOL_BINARY)};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(CORVANE_TOOL_BINARY, argv.data());
            _exit(127);
        }
    }

    // The exit status, -1 when it did not end by itself.
    int Finish()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Errors() const
    {
        std::ifstream in(m_folder.Path("stderr"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Waits until the program's standard error reads text, at most timeoutMs.
    bool WaitForErrors(const std::string& text, int timeoutMs) const
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Errors() != text && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Errors() == text;
    }

    testsupport::TempFolder m_folder;
    pid_t m_pid = -1;
};

using testsupport::EmptyShow;

// The frames the player gives at 40 ms, going on at once after each wait.
std::vector<Levels> PlayerFrames(const StepMemory& memory)
{
    MemoryPlayer player;
    player.Start(&memory);
    std::vector<Levels> frames;
    Levels frame(kChannels);
    while (player.NextFrame(kPreviewPeriodMs, frame.data())) {
        frames.push_back(frame);
        player.Go();
    }
    return frames;
}

struct Match {
    size_t index;   // of the player's frame
    double lateMs;  // how much later than its time it arrived
};

// Matches each received frame, in order, with the player's frame of the same levels nearest to
// its arrival, time zero being the first arrival plus shiftMs; stops at a frame the player never
// gives.
std::vector<Match> MatchFrames(const std::vector<testsupport::ReceivedFrame>& frames,
                               const std::vector<Levels>& expected, double shiftMs)
{
    std::vector<Match> matches;
    size_t index = 0;
    for (const testsupport::ReceivedFrame& frame : frames) {
        const double ms =
            std::chrono::duration<double, std::milli>(frame.at - frames.front().at).count() -
            shiftMs;
        size_t best = expected.size();
        for (size_t j = index; j < expected.size(); ++j)
            if (expected[j] == frame.levels &&
                (best == expected.size() ||
                 std::abs(ms - j * 40.0) < std::abs(ms - best * 40.0)))
                best = j;
        if (best == expected.size())
            break;
        matches.push_back({best, ms - best * 40.0});
        index = best;
    }
    return matches;
}

Levels Ramp(int step)
{
    Levels levels(kChannels);
    for (int c = 0; c < kChannels; ++c)
        levels[c] = static_cast<uint8_t>((c * 7 + step * 50) % 256);
    return levels;
}

// What the receiver gets is the player's frames at their times: each received frame is a frame
// of the player near when it arrived (the first one sets the time), in order, and the last is
// the memory's last look. A wait goes on at once without a terminal.
TEST_F(PlayProgram, FramesReachOlaAsThePlayerGivesThemOnTime)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    testsupport::OlaReceiver receiver(olad.Port(), 12);
    ASSERT_TRUE(receiver.Ok()) << receiver.Error();

    auto show = EmptyShow();
    StepSlots& memory = show->memories[4];
    memory.SetStep(0, 500, 800, Ramp(0).data());
    memory.SetStep(1, 0, 300, Ramp(1).data());
    memory.SetStep(2, 1000, kTimeStop, Ramp(2).data());
    memory.SetStep(3, 600, 700, Ramp(3).data());
    const std::string path = SaveShow(*show);
    const std::vector<Levels> expected = PlayerFrames(memory);

    Start({"play", path, "--memory", "5", "--universe", "12", "--ola-port",
           std::to_string(olad.Port())});
    ASSERT_EQ(Finish(), 0) << Errors();
    EXPECT_EQ(Errors(), "");
    ASSERT_TRUE(receiver.WaitForLevels(expected.back(), 2000)) << "the last look arrives";

    const std::vector<testsupport::ReceivedFrame> frames = receiver.Frames();
    ASSERT_GE(frames.size(), expected.size() / 2) << "frames go out every period";
    ASSERT_EQ(frames.front().levels, expected.front());
    // Time zero is set by the frame that took the least time to arrive, so that one slow first
    // frame does not shift the others.
    std::vector<Match> matches = MatchFrames(frames, expected, 0);
    ASSERT_EQ(matches.size(), frames.size());
    double least = 0;
    for (const Match& match : matches)
        least = std::min(least, match.lateMs);
    matches = MatchFrames(frames, expected, least);
    ASSERT_EQ(matches.size(), frames.size());
    // Three processes (play, olad, the receiver) pass each frame on through a machine shared
    // with other work: most frames arrive within one period of their time and nearly all within
    // two. The strict figures are the benchmark's.
    std::vector<double> late;
    size_t onTime = 0;
    for (const Match& match : matches) {
        late.push_back(match.lateMs);
        onTime += match.lateMs >= -40.0 && match.lateMs <= 40.0 ? 1 : 0;
    }
    EXPECT_GE(onTime * 10, matches.size() * 9) << onTime << " of " << matches.size() << " on time";
    std::sort(late.begin(), late.end());
    EXPECT_LE(late[(late.size() - 1) * 99 / 100], 80.0) << "99th percentile of lateness";
    EXPECT_EQ(matches.back().index, expected.size() - 1);
}

TEST_F(PlayProgram, WithoutOladItEndsAtOnceWithStatusOne)
{
    auto show = EmptyShow();
    show->memories[0].SetStep(0, 0, 1000, Ramp(0).data());
    const std::string path = SaveShow(*show);
    const auto start = Clock::now();
    const std::string port = std::to_string(testsupport::FreeLoopbackPort());
    Start({"play", path, "-m", "1", "--ola-port", port});
    EXPECT_EQ(Finish(), 1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(Errors(), "corvane-tool: OLA is not running (olad) on port " + port +
                            ": start it, then play again\n");
}

// A stopped olad holds playing, said once; once it runs again playing goes on to the end. A
// killed one ends playing with status 1.
TEST_F(PlayProgram, AStalledOladHoldsPlayingAndAGoneOneEndsIt)
{
    auto show = EmptyShow();
    show->memories[0].SetStep(0, 0, 2000, Ramp(1).data());
    show->memories[0].SetStep(1, 0, 400, Ramp(2).data());
    const std::string path = SaveShow(*show);
    const std::string waiting = "corvane-tool: olad is not responding; waiting\n";
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "stopped");
        testsupport::PrivateOlad olad;
        ASSERT_TRUE(olad.Ok()) << olad.Error();
        testsupport::OlaReceiver receiver(olad.Port(), 1);
        ASSERT_TRUE(receiver.Ok()) << receiver.Error();
        const std::string port = std::to_string(olad.Port());
        Start({"play", path, "-m", "1", "--ola-port", port});
        ASSERT_TRUE(receiver.WaitForLevels(Ramp(1), 3000));
        if (killed) {
            olad.Stop();
            EXPECT_EQ(Finish(), 1);
            EXPECT_EQ(Errors(), "corvane-tool: OLA is not running (olad) on port " + port +
                                    ": start it, then play again\n");
            continue;
        }
        ASSERT_EQ(kill(olad.Pid(), SIGSTOP), 0);
        EXPECT_TRUE(WaitForErrors(waiting, 5000)) << Errors();
        ASSERT_EQ(kill(olad.Pid(), SIGCONT), 0);
        EXPECT_EQ(Finish(), 0);
        EXPECT_EQ(Errors(), waiting) << "said once";
        EXPECT_TRUE(receiver.WaitForLevels(Ramp(2), 2000)) << "played on to its end";
    }
}

TEST_F(PlayProgram, CtrlCStopsAtOnceWithStatus130)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    testsupport::OlaReceiver receiver(olad.Port(), 1);
    ASSERT_TRUE(receiver.Ok()) << receiver.Error();
    auto show = EmptyShow();
    show->memories[0].SetStep(0, 0, 600000, Ramp(3).data());
    const std::string path = SaveShow(*show);
    Start({"play", path, "-m", "1", "--loop", "--ola-port", std::to_string(olad.Port())});
    ASSERT_TRUE(receiver.WaitForLevels(Ramp(3), 3000));
    const auto start = Clock::now();
    kill(m_pid, SIGINT);
    EXPECT_EQ(Finish(), 130);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(Errors(), "");
}

}  // namespace
