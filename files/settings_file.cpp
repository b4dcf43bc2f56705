#include "files/settings_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "show/device_image.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // the umask is applied by open
constexpr mode_t kPermissionBits = 07777;
constexpr int kTempNameAttempts = 100;
constexpr int kTempSuffixLength = 6;

bool Fail(std::string* error, int err)
{
    if (error)
        *error = std::strerror(err);
    return false;
}

// The file a save must replace: the target of a symbolic link, so that the link survives.
std::string ReplacedFile(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name beside path that no file had a moment ago; the caller creates it exclusively.
std::string TempCandidate(const std::string& path)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static uint64_t counter;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t bits = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                    (static_cast<uint64_t>(getpid()) << 12) ^ (++counter * 0x9E3779B97F4A7C15ull);
    std::string name = path + '.';
    for (int i = 0; i < kTempSuffixLength; ++i) {
        name += kLetters[bits % (sizeof kLetters - 1)];
        bits /= sizeof kLetters - 1;
    }
    return name;
}

// 0 when all size bytes were written, otherwise the error.
int WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

// Gives the replacement the old file's owner and permission bits where that is allowed. A user
// may not give a file away and some file systems keep neither; the data is what must be saved,
// so a refusal here does not fail the save. True when both were kept.
bool KeepOwnerAndMode(int fd, const struct stat& old)
{
    const bool ownerKept = fchown(fd, old.st_uid, old.st_gid) == 0 ||
                           fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    return fchmod(fd, old.st_mode & kPermissionBits) == 0 && ownerKept;
}

// Makes the rename itself durable. The new file is already in place when this runs, so a folder
// that cannot be synced (some file systems refuse) does not turn the save into a failure.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool ReadImageFile(const std::string& path, uint8_t* image)
{
    if (!image || path.empty())
        return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t got = 0;
    while (got < kImageSize) {
        const ssize_t n = read(fd, image + got, kImageSize - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    return got == kImageSize;
}

bool WriteFileSafely(const std::string& path, const void* data, size_t size, std::string* error)
{
    if (path.empty())
        return Fail(error, ENOENT);
    if (!data && size > 0)
        return Fail(error, EINVAL);

    const std::string target = ReplacedFile(path);
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    // A device, pipe or socket would be swapped for a plain file; a folder is refused by rename.
    if (exists && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode))
        return Fail(error, EINVAL);
    const bool replacing = exists && S_ISREG(old.st_mode);

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
        temp = TempCandidate(target);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd < 0 && errno != EEXIST)
            return Fail(error, errno);
    }
    if (fd < 0)
        return Fail(error, EEXIST);

    if (replacing)
        KeepOwnerAndMode(fd, old);
    int err = WriteAll(fd, static_cast<const uint8_t*>(data), size);
    if (err == 0 && fsync(fd) != 0)
        err = errno;
    // Some file systems report a failed write only when the file is closed.
    if (close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        unlink(temp.c_str());
        return Fail(error, err);
    }
    SyncFolder(FolderOf(target));
    return true;
}

bool SaveShowFile(const ShowRef& show, const std::string& path, std::string* error,
                  int* pageLimit)
{
    std::vector<uint8_t> image(kImageSize);
    int limit = 0;
    const bool encoded = EncodeImage(show, image.data(), &limit);
    if (pageLimit)
        *pageLimit = limit;
    if (!encoded) {
        if (error)
            *error = TooManyStepsMessage(limit);
        return false;
    }
    return WriteFileSafely(path, image.data(), image.size(), error);
}

bool LoadShowFile(ShowRef& show, const std::string& path, uint8_t* editorLevels,
                  uint8_t* editorFlags)
{
    std::vector<uint8_t> image(kImageSize);
    if (!ReadImageFile(path, image.data()))
        return false;
    return DecodeImage(show, image.data(), editorLevels, editorFlags);
}
