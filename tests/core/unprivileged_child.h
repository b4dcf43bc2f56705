#ifndef CORVANE_TESTS_CORE_UNPRIVILEGED_CHILD_H
#define CORVANE_TESTS_CORE_UNPRIVILEGED_CHILD_H

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/file_io.h"

namespace testsupport {

// The user an unprivileged child runs as when the tests run as root: "nobody" on Debian.
constexpr uid_t kUnprivilegedId = 65534;

// How a body run by RunUnprivileged ended.
struct ChildOutcome {
    enum { Passed, Failed, Skipped } kind = Failed;
    std::string text;  // the failures, or why the body could not run
};

// Runs body in a forked child as a user that is not root, so that permission checks judge as
// they do for an ordinary user. As root the child drops to kUnprivilegedId (supplementary groups
// included); as any other user it keeps its ids. folder is opened to everyone first and must be
// reachable by the child, and so must program when one is named. body returns its failures, empty
// when it passed; it runs only core or tool code, never the toolkit. Skipped, with the reason,
// when the ids cannot be dropped or the folder or program cannot be reached.
inline ChildOutcome RunUnprivileged(const std::string& folder,
                                    const std::function<std::string()>& body,
                                    const std::string& program = std::string())
{
    ChildOutcome outcome;
    if (chmod(folder.c_str(), 0777) != 0) {
        outcome.text = "cannot open " + folder + " to everyone: " + std::strerror(errno);
        return outcome;
    }
    int channel[2];
    if (pipe(channel) != 0) {
        outcome.text = std::string("pipe: ") + std::strerror(errno);
        return outcome;
    }
    const pid_t child = fork();
    if (child < 0) {
        outcome.text = std::string("fork: ") + std::strerror(errno);
        return outcome;
    }
    constexpr int kSkip = 77;
    if (child == 0) {
        close(channel[0]);
        int status = 0;
        std::string text;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 ||
                               setuid(kUnprivilegedId) != 0)) {
            text = "cannot drop root to user " + std::to_string(kUnprivilegedId) + ": " +
                   std::strerror(errno);
            status = kSkip;
        } else if (geteuid() == 0 || setuid(0) == 0) {
            text = "the child is still root: permissions cannot be tested";
            status = kSkip;
        } else if (access(folder.c_str(), R_OK | W_OK | X_OK) != 0) {
            text = folder + " cannot be reached by user " + std::to_string(geteuid()) + ": " +
                   std::strerror(errno);
            status = kSkip;
        } else if (!program.empty() && access(program.c_str(), X_OK) != 0) {
            text = program + " cannot be run by user " + std::to_string(geteuid()) + ": " +
                   std::strerror(errno);
            status = kSkip;
        } else {
            text = body();
            status = text.empty() ? 0 : 1;
        }
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = write(channel[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        _exit(status);
    }
    close(channel[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ReadFully(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        outcome.text.append(buffer, static_cast<size_t>(n));
        if (static_cast<size_t>(n) < sizeof buffer)
            break;
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) {
        outcome.text += "\nthe child ended abnormally";
        return outcome;
    }
    if (WEXITSTATUS(status) == 0)
        outcome.kind = ChildOutcome::Passed;
    else if (WEXITSTATUS(status) == kSkip)
        outcome.kind = ChildOutcome::Skipped;
    return outcome;
}

}  // namespace testsupport

// Runs a body as an unprivileged user (RunUnprivileged's arguments) and reports its outcome in
// the test.
#define EXPECT_PASSES_UNPRIVILEGED(folder, ...)                                                    \
    do {                                                                                           \
        const testsupport::ChildOutcome outcome_ =                                                 \
            testsupport::RunUnprivileged(folder, __VA_ARGS__);                                     \
        if (outcome_.kind == testsupport::ChildOutcome::Skipped) {                                 \
            GTEST_SKIP() << "not tested as an unprivileged user: " << outcome_.text;               \
        }                                                                                          \
        EXPECT_EQ(outcome_.kind, testsupport::ChildOutcome::Passed) << outcome_.text;              \
    } while (false)

#endif
