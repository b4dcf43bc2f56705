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

#include "files/file_io.h"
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

// Gives the replacement the old file's owner and permission bits where that is allowed. A user
// may not give a file away and some file systems keep neither; the data is what must be saved,
// so a refusal here does not fail the save. True when both were kept.
bool KeepOwnerAndMode(int fd, const struct stat& old)
{
    const bool ownerKept = fchown(fd, old.st_uid, old.st_gid) == 0 ||
                           fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    return fchmod(fd, old.st_mode & kPermissionBits) == 0 && ownerKept;
}

// Whether the user may not write the file itself, which the rename of a save would otherwise
// replace with only the folder's permission. Root may write any file, so for root a file without
// any write permission bit counts as read-only, as editors treat it. The check uses the effective
// ids, as opening the file for writing would.
bool IsReadOnly(const std::string& path, const struct stat& info)
{
    if (geteuid() == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Creates a new file beside path under a name no file had; -1 with errno when that fails.
int CreateTemp(const std::string& path, std::string* temp)
{
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        *temp = TempCandidate(path);
        const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Copies the file at from into the new file fd; 0 or the error.
int CopyInto(const std::string& from, int fd)
{
    const int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        return errno;
    uint8_t buffer[65536];
    int err = 0;
    for (;;) {
        const ssize_t n = ReadFully(in, buffer, sizeof buffer);
        if (n < 0) {
            err = errno;
            break;
        }
        err = WriteFully(fd, buffer, static_cast<size_t>(n));
        if (err != 0 || static_cast<size_t>(n) < sizeof buffer)
            break;
    }
    close(in);
    if (err == 0 && fsync(fd) != 0)
        err = errno;
    return err;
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

bool KeepPreviousVersion(const std::string& path)
{
    struct stat old;
    if (stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return false;
    const std::string backup = path + '~';
    std::string temp;
    bool linked = false;
    for (int attempt = 0; attempt < kTempNameAttempts && !linked; ++attempt) {
        temp = TempCandidate(backup);
        linked = link(path.c_str(), temp.c_str()) == 0;
        if (!linked && errno != EEXIST)
            break;
    }
    if (!linked)
        return CopyPreviousVersion(path);
    if (rename(temp.c_str(), backup.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

bool CopyPreviousVersion(const std::string& path)
{
    struct stat old;
    if (stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return false;
    const std::string backup = path + '~';
    std::string temp;
    const int fd = CreateTemp(backup, &temp);
    if (fd < 0)
        return false;
    KeepOwnerAndMode(fd, old);
    const int err = CopyInto(path, fd);
    if (close(fd) == 0 && err == 0 && rename(temp.c_str(), backup.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

bool ReadImageFile(const std::string& path, uint8_t* image, InputFile* input)
{
    InputFile read;
    if (path.empty())
        read.error = ENOENT;
    else
        read = ReadInputFile(path, kImageSize, InputLimit::FirstBytes);
    const bool whole = read.result == InputResult::Read && read.data.size() == kImageSize;
    if (image && read.result == InputResult::Read)
        std::memcpy(image, read.data.data(), read.data.size());
    if (input) {
        *input = std::move(read);
        input->data.clear();
    }
    return image && whole;
}

bool WriteFileSafely(const std::string& path, const void* data, size_t size, std::string* error,
                     PreviousVersion previous)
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
    if (replacing && IsReadOnly(target, old)) {
        if (error)
            *error = kReadOnlyReason;
        return false;
    }

    std::string temp;
    const int fd = CreateTemp(target, &temp);
    if (fd < 0)
        return Fail(error, errno);

    if (replacing)
        KeepOwnerAndMode(fd, old);
    int err = WriteFully(fd, data, size);
    if (err == 0 && fsync(fd) != 0)
        err = errno;
    // Some file systems report a failed write only when the file is closed.
    if (close(fd) != 0 && err == 0)
        err = errno;
    // The backup is a convenience: one that cannot be made does not stop the save.
    if (err == 0 && replacing && previous == PreviousVersion::Keep)
        KeepPreviousVersion(target);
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

bool LoadShowFile(ShowRef& show, const std::string& path, InputFile* input)
{
    std::vector<uint8_t> image(kImageSize);
    if (!ReadImageFile(path, image.data(), input))
        return false;
    return DecodeImage(show, image.data());
}
