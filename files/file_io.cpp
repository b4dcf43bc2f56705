/*
 * Turns the partial transfers that read, write and pwrite may make into whole ones: each function
 * loops over what is left, and the call itself is repeated while a signal interrupts it.
 */
#include "files/file_io.h"

#include <cerrno>

#include <unistd.h>

namespace {

// Runs one transfer call until a signal no longer interrupts it.
template <typename Call>
ssize_t Uninterrupted(Call call)
{
    ssize_t n;
    do
        n = call();
    while (n < 0 && errno == EINTR);
    return n;
}

}  // namespace

int WriteFully(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = Uninterrupted([&] { return ::write(fd, bytes, size); });
        // A write that returns 0 sets no errno, so EIO stands for it; trying again instead could
        // loop forever.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int WriteFullyAt(int fd, const void* data, size_t size, off_t offset)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = Uninterrupted([&] { return ::pwrite(fd, bytes, size, offset); });
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes += n;
        size -= static_cast<size_t>(n);
        // pwrite does not move the descriptor's position, so the offset has to advance together
        // with the pointer.
        offset += n;
    }
    return 0;
}

ssize_t ReadFully(int fd, void* data, size_t size)
{
    char* bytes = static_cast<char*>(data);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = Uninterrupted([&] { return ::read(fd, bytes + got, size - got); });
        // Bytes already read are not reported: a failure after 100 of 200 bytes still gives -1.
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}
