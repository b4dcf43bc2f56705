/*
 * Loads a regular file into memory under a size limit and words the reason when that fails. The
 * path is opened without blocking, the type and length are taken from the open descriptor, and the
 * bytes are then read in chunks up to the limit or the end of the file. The outcome is gathered in
 * one InputFile, from which InputProblem builds the message.
 */
#include "files/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_io.h"

const char* KindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    return "a special file";
}

namespace {

constexpr size_t kReadChunk = 65536;

// Closes the descriptor on every way out of ReadInputFile. Copying is deleted because two owners
// would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

InputFile ReadInputFile(const std::string& path, size_t limit, InputLimit mode)
{
    InputFile input;
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        // Saved before stat can overwrite errno. The result keeps its default, CannotOpen, unless
        // stat finds something other than a regular file.
        input.error = errno;
        // A socket cannot be opened at all, and a device may refuse the user: say what it is.
        struct stat info;
        if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            input.result = InputResult::NotAFile;
            input.what = KindOfFile(info.st_mode);
        }
        return input;
    }
    struct stat info;
    // Asks about the file that was opened, not the path, which may name another file by now.
    if (fstat(fd.Get(), &info) != 0) {
        input.result = InputResult::CannotRead;
        input.error = errno;
        return input;
    }
    if (!S_ISREG(info.st_mode)) {
        input.result = InputResult::NotAFile;
        input.what = KindOfFile(info.st_mode);
        return input;
    }
    input.size = static_cast<uint64_t>(info.st_size);
    if (mode == InputLimit::WholeFile && input.size > limit) {
        input.result = InputResult::TooLarge;
        return input;
    }

    // One byte past the limit tells a whole file that grew while it was read.
    const size_t wanted = mode == InputLimit::WholeFile ? limit + 1 : limit;
    input.data.reserve(static_cast<size_t>(std::min<uint64_t>(input.size, wanted)));
    char buffer[kReadChunk];
    while (input.data.size() < wanted) {
        const size_t ask = std::min(sizeof buffer, wanted - input.data.size());
        const ssize_t n = ReadFully(fd.Get(), buffer, ask);
        if (n < 0) {
            input.result = InputResult::CannotRead;
            input.error = errno;
            input.data.clear();
            return input;
        }
        input.data.append(buffer, static_cast<size_t>(n));
        // ReadFully gives less than asked only at the end of the file, so a short chunk ends the
        // loop without another read.
        if (static_cast<size_t>(n) < ask)
            break;
    }
    // Reached only with WholeFile, since FirstBytes never asks for more than limit. With a limit
    // of 100, a file of 90 bytes when opened that grows to 150 is read up to 101 bytes, then
    // refused with 101 as its size.
    if (input.data.size() > limit) {
        input.result = InputResult::TooLarge;
        input.size = std::max<uint64_t>(input.size, input.data.size());
        input.data.clear();
        return input;
    }
    input.result = InputResult::Read;
    return input;
}

std::string InputProblem(const InputFile& input, size_t limit)
{
    switch (input.result) {
    case InputResult::Read: return std::string();
    case InputResult::CannotOpen: return std::string("cannot open: ") + std::strerror(input.error);
    case InputResult::NotAFile: return "is " + input.what + ", not a file";
    case InputResult::TooLarge:
        return "is too large: " + std::to_string(input.size) + " bytes, more than " +
               std::to_string(limit);
    case InputResult::CannotRead: return std::string("cannot read: ") + std::strerror(input.error);
    }
    return std::string();
}
