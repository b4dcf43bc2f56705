#include "files/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "files/file_io.h"
#include "files/input_file.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // the umask is applied by open
constexpr mode_t kPermissionBits = 07777;
constexpr int kTempNameAttempts = 100;
constexpr int kTempSuffixLength = 6;
// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;
constexpr size_t kCopyChunk = 65536;

bool Fail(std::string* error, int err)
{
    if (error)
        *error = std::strerror(err);
    return false;
}

bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Quoted(const std::string& path)
{
    return '"' + path + '"';
}

std::string NotAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder";
    return std::string("it is ") + KindOfFile(mode) + ", not a file";
}

// Why a file cannot be made at path whose folder is missing or is no folder; empty when the
// folder is there.
std::string FolderProblem(const std::string& path)
{
    const std::string folder = FolderOf(path);
    struct stat info;
    if (stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? std::string() : Quoted(folder) + " is not a folder";
    if (errno == ENOENT)
        return "the folder " + Quoted(folder) + " does not exist";
    if (errno == ENOTDIR)
        return Quoted(folder) + " is not a folder";
    return std::string();
}

// The path at the end of the symbolic links at path, which does not exist: a dangling link gets
// the file it points to created. Links are followed one at a time because the kernel reports a
// dangling link only as a missing file.
bool FollowDanglingLinks(const std::string& path, std::string* target, std::string* error)
{
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = current;
            return true;
        }
        std::vector<char> buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size());
        if (n < 0 || static_cast<size_t>(n) >= buffer.size())
            return Fail(error, n < 0 ? errno : ENAMETOOLONG);
        const std::string link(buffer.data(), static_cast<size_t>(n));
        current = link.front() == '/' ? link : FolderOf(current) + '/' + link;
    }
    return Fail(error, ELOOP);
}

// The file to replace for path and whether it exists (its status in *info): the target of any
// symbolic links. Refuses anything there but a regular file, and a missing folder.
bool FindTarget(const std::string& path, std::string* target, struct stat* info, bool* exists,
                std::string* error)
{
    if (stat(path.c_str(), info) == 0) {
        if (!S_ISREG(info->st_mode))
            return Fail(error, NotAFile(info->st_mode));
        *exists = true;
        struct stat own;
        if (lstat(path.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) {
            *target = path;
            return true;
        }
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved)
            return Fail(error, errno);
        *target = resolved;
        std::free(resolved);
        return true;
    }
    const int err = errno;
    if (err != ENOENT && err != ENOTDIR)
        return Fail(error, err);
    *exists = false;
    if (!FollowDanglingLinks(path, target, error))
        return false;
    const std::string problem = FolderProblem(*target);
    if (!problem.empty())
        return Fail(error, problem);
    return err == ENOENT || Fail(error, err);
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

// Creates a new file beside path under a name no file had; -1 with errno when that fails.
int CreateTemp(const std::string& path, std::string* temp, int access = O_WRONLY)
{
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        *temp = TempCandidate(path);
        const int fd = open(temp->c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// A file without a name in the temporary folder, for content that cannot wait beside its target.
int CreateUnnamedTemp()
{
    const char* folder = std::getenv("TMPDIR");
    const std::string base = folder && *folder ? folder : "/tmp";
    const int fd = open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    std::string temp;
    const int named = CreateTemp(base + "/corvane", &temp, O_RDWR);
    if (named >= 0)
        unlink(temp.c_str());
    return named;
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

// Copies the extended attributes of the file at from onto fd: the user's own ones and the ACLs,
// which are attributes too. Runs after the mode is set, because setting the mode after an ACL
// would rewrite the ACL's mask. Attributes the file system or the user may not set are left out.
void CopyAttributes(const std::string& from, int fd)
{
    ssize_t size = listxattr(from.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<size_t>(size));
    size = listxattr(from.c_str(), names.data(), names.size());
    std::vector<char> value;
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
        const char* name = &names[at];
        const ssize_t length = getxattr(from.c_str(), name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(static_cast<size_t>(length));
        const ssize_t got = getxattr(from.c_str(), name, value.data(), value.size());
        if (got >= 0)
            fsetxattr(fd, name, value.data(), static_cast<size_t>(got), 0);
    }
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

// Copies size bytes from the start of in to the start of out; 0 or the error.
int CopyBytes(int in, int out, uint64_t size)
{
    std::vector<uint8_t> buffer(kCopyChunk);
    for (uint64_t done = 0; done < size;) {
        const size_t ask = static_cast<size_t>(std::min<uint64_t>(kCopyChunk, size - done));
        ssize_t n;
        do
            n = pread(in, buffer.data(), ask, static_cast<off_t>(done));
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return n < 0 ? errno : EIO;
        if (const int err = WriteFullyAt(out, buffer.data(), static_cast<size_t>(n),
                                         static_cast<off_t>(done)))
            return err;
        done += static_cast<uint64_t>(n);
    }
    return 0;
}

// Copies the file at from into the new file fd and flushes it; 0 or the error.
int CopyInto(const std::string& from, int fd)
{
    const int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat info;
    int err = fstat(in, &info) == 0 ? CopyBytes(in, fd, static_cast<uint64_t>(info.st_size)) : errno;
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

SafeFile::~SafeFile()
{
    Abandon();
}

bool SafeFile::Open(const std::string& path, Backup backup, std::string* error)
{
    if (m_fd >= 0)
        return Fail(error, EBUSY);
    if (path.empty())
        return Fail(error, ENOENT);
    bool exists = false;
    if (!FindTarget(path, &m_target, &m_old, &exists, error))
        return false;
    if (exists && IsReadOnly(m_target, m_old))
        return Fail(error, kReadOnlyReason);
    m_replacing = exists;
    m_backup = exists && backup == Backup::Keep;
    m_flushed = false;
    // A rename would leave the other names of a hard-linked file with the old content.
    m_inPlace = exists && m_old.st_nlink > 1;
    int fd = CreateTemp(m_target, &m_temp, m_inPlace ? O_RDWR : O_WRONLY);
    if (fd < 0) {
        const int err = errno;
        m_temp.clear();
        if (!exists || (err != EACCES && err != EPERM))
            return Fail(error, "cannot create a file in the folder " + Quoted(FolderOf(m_target)) +
                                   ": " + std::strerror(err));
        // The user may write the file but not its folder: it can only be written in place, and
        // no backup can be made beside it.
        m_inPlace = true;
        m_backup = false;
        fd = CreateUnnamedTemp();
        if (fd < 0)
            return Fail(error, errno);
    }
    // Content written in place waits in a file that nothing needs to remove.
    if (m_inPlace && !m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_fd = fd;
    if (exists && !m_inPlace) {
        KeepOwnerAndMode(fd, m_old);
        CopyAttributes(m_target, fd);
    }
    return true;
}

bool SafeFile::Flush(std::string* error)
{
    if (m_fd < 0)
        return Fail(error, EBADF);
    if (fsync(m_fd) != 0)
        return Fail(error, errno);
    m_flushed = true;
    return true;
}

bool SafeFile::Commit(std::string* error)
{
    if (m_fd < 0)
        return Fail(error, EBADF);
    if (!m_flushed && !Flush(error)) {
        Abandon();
        return false;
    }
    // What took the target's place while the content was written is refused as at the start.
    struct stat now;
    if (stat(m_target.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        Abandon();
        return Fail(error, NotAFile(now.st_mode));
    }
    if (m_inPlace) {
        const bool done = CommitInPlace(error);
        CloseFile();
        return done;
    }
    const int fd = m_fd;
    m_fd = -1;
    // Some file systems report a failed write only when the file is closed.
    int err = close(fd) == 0 ? 0 : errno;
    // The backup is a convenience: one that cannot be made does not stop the save.
    if (err == 0 && m_backup)
        KeepPreviousVersion(m_target);
    if (err == 0 && rename(m_temp.c_str(), m_target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        Abandon();
        return Fail(error, err);
    }
    m_temp.clear();
    SyncFolder(FolderOf(m_target));
    return true;
}

bool SafeFile::CommitInPlace(std::string* error)
{
    const off_t size = lseek(m_fd, 0, SEEK_END);
    if (size < 0)
        return Fail(error, errno);
    const int out = open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (out < 0)
        return Fail(error, errno);
    struct stat info;
    int err = fstat(out, &info) == 0 ? 0 : errno;
    if (err == 0 && !S_ISREG(info.st_mode)) {
        close(out);
        return Fail(error, NotAFile(info.st_mode));
    }
    // A copy, as a link would share the content about to be overwritten; made before the room for
    // the new content is taken, which lengthens the old file.
    if (err == 0 && m_backup)
        CopyPreviousVersion(m_target);
    // The room for the new content is taken first, so that a full disk or a size limit stops the
    // write before a byte of the old file changes.
    if (err == 0 && size > info.st_size && fallocate(out, 0, 0, size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        err = errno;
        if (ftruncate(out, info.st_size) != 0) {
            // The old content is unchanged; only the room taken may stay.
        }
        close(out);
        return Fail(error, err);
    }
    if (err == 0)
        err = CopyBytes(m_fd, out, static_cast<uint64_t>(size));
    if (err == 0 && ftruncate(out, size) != 0)
        err = errno;
    if (err == 0 && fsync(out) != 0)
        err = errno;
    if (close(out) != 0 && err == 0)
        err = errno;
    return err == 0 || Fail(error, err);
}

void SafeFile::Abandon()
{
    CloseFile();
    if (!m_temp.empty())
        unlink(m_temp.c_str());
    m_temp.clear();
}

void SafeFile::CloseFile()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool WriteFileSafely(const std::string& path, const void* data, size_t size, std::string* error,
                     Backup backup)
{
    if (!data && size > 0)
        return Fail(error, EINVAL);
    SafeFile file;
    if (!file.Open(path, backup, error))
        return false;
    if (const int err = WriteFully(file.Descriptor(), data, size)) {
        file.Abandon();
        return Fail(error, err);
    }
    return file.Commit(error);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat first;
    struct stat second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string OutputIsInputProblem(const std::string& output, const std::string& input)
{
    if (!IsSameFile(output, input))
        return std::string();
    return Quoted(output) + " is " + Quoted(input) + ", the show it is made from";
}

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
    CopyAttributes(path, fd);
    const int err = CopyInto(path, fd);
    if (close(fd) == 0 && err == 0 && rename(temp.c_str(), backup.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}
