#include "files/cuebank_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that a long export costs few system calls.
constexpr size_t kBufferSize = 256 * 1024;
constexpr int kNoChangeSize = 4;  // the end byte, padded
constexpr int kMaxSkipInControl = 31;
constexpr int kSkipPrefixUnit = 32;
constexpr int kMaxGroup = 7;
constexpr int kGroupShift = 5;

void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v)
{
    PutU16(p, static_cast<uint16_t>(v));
    PutU16(p + 2, static_cast<uint16_t>(v >> 16));
}

uint8_t* PutRecordHeader(uint8_t* p, int32_t timeMs, uint16_t length, uint16_t type)
{
    PutU32(p, static_cast<uint32_t>(timeMs));
    PutU16(p + 4, length);
    PutU16(p + 6, type);
    return p + kCuebankRecordHeaderSize;
}

// Eight bytes with the byte at the lower address in the lower bits, whatever the host order.
uint64_t LoadLittle64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

int LowestNonZeroByte(uint64_t v)
{
    return __builtin_ctzll(v) / 8;
}

// Returns the first channel from i on where a and b differ, or kChannels.
int NextChanged(const uint8_t* a, const uint8_t* b, int i)
{
    for (; i + 8 <= kChannels; i += 8) {
        const uint64_t diff = LoadLittle64(a + i) ^ LoadLittle64(b + i);
        if (diff)
            return i + LowestNonZeroByte(diff);
    }
    for (; i < kChannels; ++i)
        if (a[i] != b[i])
            return i;
    return kChannels;
}

// Returns the first channel from i on where a and b are equal, or kChannels.
int NextUnchanged(const uint8_t* a, const uint8_t* b, int i)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    for (; i + 8 <= kChannels; i += 8) {
        const uint64_t diff = LoadLittle64(a + i) ^ LoadLittle64(b + i);
        // Flags the zero bytes of diff; the lowest flag is always exact.
        const uint64_t zeros = (diff - kOnes) & ~diff & kHighs;
        if (zeros)
            return i + LowestNonZeroByte(zeros);
    }
    for (; i < kChannels; ++i)
        if (a[i] == b[i])
            return i;
    return kChannels;
}

// Writes the difference data of levels against last into data and makes last equal to levels.
// Each run of changed channels becomes groups of up to 7 literals, each opened by a control byte
// (count in the top 3 bits, channels skipped before it in the low 5); a longer skip goes first
// into a prefix byte of skip / 32. Within a 512-channel frame a skip never exceeds 511, so one
// prefix of at most 15 always suffices. A 0 byte ends the data, padded to 4. Returns the length.
int EncodeDifference(const uint8_t* levels, uint8_t* last, uint8_t* data)
{
    uint8_t* p = data;
    int unchangedFrom = 0;
    int channel = NextChanged(levels, last, 0);
    while (channel < kChannels) {
        int skip = channel - unchangedFrom;
        const int runEnd = NextUnchanged(levels, last, channel);
        while (channel < runEnd) {
            const int count = std::min(kMaxGroup, runEnd - channel);
            if (skip > kMaxSkipInControl) {
                *p++ = static_cast<uint8_t>(skip / kSkipPrefixUnit);
                skip %= kSkipPrefixUnit;
            }
            *p++ = static_cast<uint8_t>(count << kGroupShift | skip);
            std::memcpy(p, levels + channel, count);
            p += count;
            channel += count;
            skip = 0;
        }
        unchangedFrom = runEnd;
        channel = NextChanged(levels, last, runEnd);
    }
    std::memcpy(last, levels, kChannels);
    do
        *p++ = 0;
    while ((p - data) % 4 != 0);
    return static_cast<int>(p - data);
}

}  // namespace

CuebankWriter::CuebankWriter(int universeCount)
    : m_universeCount(std::clamp(universeCount, 1, kCuebankMaxUniverses)),
      m_buffer(new uint8_t[kBufferSize])
{
    std::memset(m_lastFrames, 0, sizeof m_lastFrames);
    std::fill(std::begin(m_needsFullFrame), std::end(m_needsFullFrame), true);
}

CuebankWriter::~CuebankWriter()
{
    if (m_fd >= 0)
        Discard();
}

bool CuebankWriter::Open(const wxString& path)
{
    if (m_fd >= 0)
        return false;
    m_error.clear();
    m_path.clear();
    std::memset(m_lastFrames, 0, sizeof m_lastFrames);
    std::fill(std::begin(m_needsFullFrame), std::end(m_needsFullFrame), true);
    m_totalTime = 0;
    m_used = 0;
    m_flushed = 0;

    m_fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        FailWithErrno(errno);
        return false;
    }
    // Only a regular file can be left half written; a device or pipe path is never removed.
    struct stat info;
    if (::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode))
        m_path = path;
    // Placeholder until Close() knows the sizes.
    std::memset(m_buffer.get(), 0, kCuebankHeaderSize);
    m_used = kCuebankHeaderSize;
    return true;
}

void CuebankWriter::WriteFrame(int universe, const uint8_t* levels, int32_t timeMs)
{
    if (m_fd < 0 || Failed() || !levels || !AcceptsUniverse(universe))
        return;
    if (m_needsFullFrame[universe]) {
        WriteFullFrame(universe, levels, timeMs);
        return;
    }
    uint8_t* record = Reserve(kCuebankRecordHeaderSize + kCuebankMaxDifferenceSize);
    if (!record)
        return;
    uint8_t* last = m_lastFrames[universe];
    int length = kNoChangeSize;
    if (std::memcmp(levels, last, kChannels) == 0)
        std::memset(record + kCuebankRecordHeaderSize, 0, kNoChangeSize);
    else
        length = EncodeDifference(levels, last, record + kCuebankRecordHeaderSize);
    PutRecordHeader(record, timeMs, static_cast<uint16_t>(length),
                    static_cast<uint16_t>(kCuebankDifferenceFrame + universe));
    m_used += kCuebankRecordHeaderSize + length;
    m_totalTime += timeMs;
}

void CuebankWriter::RepeatFrame(int universe, int32_t timeMs, uint32_t count)
{
    if (m_fd < 0 || Failed() || !AcceptsUniverse(universe) || count == 0)
        return;
    if (m_needsFullFrame[universe]) {
        WriteFullFrame(universe, m_lastFrames[universe], timeMs);
        --count;
    }
    uint8_t pattern[kCuebankRecordHeaderSize + kNoChangeSize] = {};
    PutRecordHeader(pattern, timeMs, kNoChangeSize,
                    static_cast<uint16_t>(kCuebankDifferenceFrame + universe));
    m_totalTime += static_cast<int64_t>(timeMs) * count;
    while (count > 0 && !Failed()) {
        size_t room = (kBufferSize - m_used) / sizeof pattern;
        if (room == 0) {
            Flush();
            continue;
        }
        const uint32_t records = static_cast<uint32_t>(std::min<uint64_t>(room, count));
        uint8_t* p = m_buffer.get() + m_used;
        for (uint32_t i = 0; i < records; ++i, p += sizeof pattern)
            std::memcpy(p, pattern, sizeof pattern);
        m_used += records * sizeof pattern;
        count -= records;
    }
}

bool CuebankWriter::Close()
{
    if (m_fd < 0)
        return false;
    if (uint8_t* end = Reserve(kCuebankEndRecordSize)) {
        std::memset(end, 0, kCuebankEndRecordSize);
        m_used += kCuebankEndRecordSize;
    }
    Flush();
    if (!Failed() && (m_totalTime < std::numeric_limits<int32_t>::min() ||
                      m_totalTime > std::numeric_limits<int32_t>::max()))
        Fail("the recording is too long for a Cuebank file");
    if (!Failed()) {
        uint8_t header[kCuebankHeaderSize] = {};
        PutU32(header, kCuebankHeaderSize);
        PutU32(header + 4, static_cast<uint32_t>(m_flushed));
        PutU32(header + 8, kCuebankHeaderSize);
        PutU32(header + 12, static_cast<uint32_t>(m_totalTime));
        size_t done = 0;
        while (done < sizeof header) {
            const ssize_t n =
                ::pwrite(m_fd, header + done, sizeof header - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                FailWithErrno(n < 0 ? errno : EIO);
                break;
            }
            done += static_cast<size_t>(n);
        }
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        FailWithErrno(errno);
    return !Failed();
}

void CuebankWriter::Discard()
{
    CloseDescriptor();
    if (!m_path.empty())
        ::unlink(m_path.fn_str());
    m_path.clear();
}

void CuebankWriter::WriteFullFrame(int universe, const uint8_t* levels, int32_t timeMs)
{
    uint8_t* record = Reserve(kCuebankRecordHeaderSize + kChannels);
    if (!record)
        return;
    m_needsFullFrame[universe] = false;
    uint8_t* data = PutRecordHeader(record, timeMs, kChannels,
                                    static_cast<uint16_t>(kCuebankFullFrame + universe));
    std::memcpy(data, levels, kChannels);
    if (levels != m_lastFrames[universe])
        std::memcpy(m_lastFrames[universe], levels, kChannels);
    m_used += kCuebankRecordHeaderSize + kChannels;
    m_totalTime += timeMs;
}

uint8_t* CuebankWriter::Reserve(size_t size)
{
    if (m_used + size > kBufferSize && !Flush())
        return nullptr;
    return m_buffer.get() + m_used;
}

bool CuebankWriter::Flush()
{
    if (Failed())
        return false;
    if (!WriteAll(m_buffer.get(), m_used))
        return false;
    m_flushed += m_used;
    m_used = 0;
    // The header holds the file size in 32 bits; stop as soon as the file outgrows it.
    if (m_flushed > std::numeric_limits<uint32_t>::max()) {
        Fail("the recording is too long for a Cuebank file");
        return false;
    }
    return true;
}

bool CuebankWriter::WriteAll(const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            FailWithErrno(n < 0 ? errno : EIO);
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void CuebankWriter::Fail(const wxString& reason)
{
    if (m_error.empty())
        m_error = reason;
}

void CuebankWriter::FailWithErrno(int error)
{
    Fail(wxString(std::strerror(error)));
}

void CuebankWriter::CloseDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
