#include "files/cuebank_writer.h"
#include "files/file_io.h"
#include "show/little_endian.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace {

// Large enough that a long export costs few system calls.
constexpr size_t kBufferSize = 256 * 1024;
constexpr int kNoChangeSize = 4;  // the end byte, padded
constexpr int kMaxSkipInControl = 31;
constexpr int kSkipPrefixUnit = 32;
constexpr int kMaxGroup = 7;
constexpr int kGroupShift = 5;
const char* const kTooLong = "the recording is too long for a Cuebank file";

uint8_t* PutRecordHeader(uint8_t* p, int32_t timeMs, uint16_t length, uint16_t type)
{
    StoreLE32(p, static_cast<uint32_t>(timeMs));
    StoreLE16(p + 4, length);
    StoreLE16(p + 6, type);
    return p + kCuebankRecordHeaderSize;
}

constexpr int kMaskWords = kChannels / 64;
// A group's literals are copied 8 bytes at a time; the bytes past the group are overwritten by
// what follows, so the record space carries this much slack.
constexpr int kLiteralCopy = 8;

// Compares 64 channels of levels with last, then copies them into last and into copy. Returns
// one bit per channel, set where the level changed.
uint64_t TakeChanges(const uint8_t* levels, uint8_t* last, uint8_t* copy)
{
    uint64_t bits = 0;
#if defined(__SSE2__)
    for (int i = 0; i < 4; ++i) {
        const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + 16 * i));
        __m128i* before = reinterpret_cast<__m128i*>(last + 16 * i);
        const __m128i same = _mm_cmpeq_epi8(now, _mm_loadu_si128(before));
        const uint32_t equal = static_cast<uint32_t>(_mm_movemask_epi8(same));
        _mm_storeu_si128(before, now);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + 16 * i), now);
        bits |= static_cast<uint64_t>(~equal & 0xFFFFu) << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        bits |= static_cast<uint64_t>(levels[i] != last[i]) << i;
        last[i] = levels[i];
        copy[i] = levels[i];
    }
#endif
    return bits;
}

// Writes one run of changed channels [start, end) after skip unchanged ones: groups of up to 7
// literals, each opened by a control byte (count in the top 3 bits, channels skipped before it in
// the low 5); a longer skip goes first into a prefix byte of skip / 32. Within a 512-channel
// frame a skip never exceeds 511, so one prefix of at most 15 always suffices. levels must have
// kLiteralCopy bytes of slack past end.
uint8_t* WriteRun(uint8_t* p, const uint8_t* levels, int start, int end, int skip)
{
    if (skip > kMaxSkipInControl) {
        *p++ = static_cast<uint8_t>(skip / kSkipPrefixUnit);
        skip %= kSkipPrefixUnit;
    }
    while (true) {
        const int count = std::min(kMaxGroup, end - start);
        *p++ = static_cast<uint8_t>(count << kGroupShift | skip);
        std::memcpy(p, levels + start, kLiteralCopy);
        p += count;
        start += count;
        if (start == end)
            return p;
        skip = 0;
    }
}

// Writes a run that fits one group and one control byte: nearly every run of a fade, where
// channels change one or two at a time. Kept this small (one test, no loop) because a fade
// frame has a hundred or more such runs; anything longer goes to WriteRun.
inline __attribute__((always_inline)) uint8_t* WriteShortRun(uint8_t* p, const uint8_t* levels,
                                                             int start, int end, int skip)
{
    const int count = end - start;
    if (__builtin_expect(count > kMaxGroup || skip > kMaxSkipInControl, 0))
        return WriteRun(p, levels, start, end, skip);
    *p = static_cast<uint8_t>(count << kGroupShift | skip);
    std::memcpy(p + 1, levels + start, kLiteralCopy);
    return p + 1 + count;
}

// Writes the difference data of levels against last into data and makes last equal to levels:
// the runs of changed channels, then a 0 byte, padded to 4. Returns the length.
int EncodeDifference(const uint8_t* levels, uint8_t* last, uint8_t* data)
{
    // The literals are read from a copy with slack at the end, so that a group's 8-byte copy
    // needs no check for the last channels.
    // TakeChanges fills the levels part; only the slack needs clearing.
    alignas(16) uint8_t copy[kChannels + kLiteralCopy];
    std::memset(copy + kChannels, 0, kLiteralCopy);
    // Bit i of a word of edges is set where channel i changed and channel i - 1 did not, or the
    // other way round, so the edges in order alternate between run starts and run ends. Taking
    // them two at a time keeps the work per run short and free of branches on the run before.
    uint8_t* p = data;
    int unchangedFrom = 0;
    int openRun = -1;  // start of a run that goes on into the next word
    uint64_t carry = 0;
    for (int word = 0; word < kMaskWords; ++word) {
        const uint64_t changed =
            TakeChanges(levels + 64 * word, last + 64 * word, copy + 64 * word);
        uint64_t edges = changed ^ (changed << 1 | carry);
        carry = changed >> 63;
        const int base = word * 64;
        if (openRun >= 0 && edges != 0) {
            const int end = base + __builtin_ctzll(edges);
            edges &= edges - 1;
            p = WriteShortRun(p, copy, openRun, end, openRun - unchangedFrom);
            unchangedFrom = end;
            openRun = -1;
        }
        // Whole runs while at least two edges are left; a last odd one starts a run that ends
        // in a later word.
        while (edges & (edges - 1)) {
            const int start = base + __builtin_ctzll(edges);
            edges &= edges - 1;
            const int end = base + __builtin_ctzll(edges);
            edges &= edges - 1;
            p = WriteShortRun(p, copy, start, end, start - unchangedFrom);
            unchangedFrom = end;
        }
        if (edges != 0)
            openRun = base + __builtin_ctzll(edges);
    }
    if (openRun >= 0)
        p = WriteShortRun(p, copy, openRun, kChannels, openRun - unchangedFrom);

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

bool CuebankWriter::Open(const std::string& path)
{
    if (m_fd >= 0)
        return false;
    m_error.clear();
    m_finished = false;
    std::memset(m_lastFrames, 0, sizeof m_lastFrames);
    std::fill(std::begin(m_needsFullFrame), std::end(m_needsFullFrame), true);
    m_totalTime = 0;
    m_used = 0;
    m_flushed = 0;

    // A recording is made again from the show at any time, so the file it replaces is not kept.
    std::string error;
    if (!m_file.Open(path, Backup::None, &error)) {
        Fail(error);
        return false;
    }
    m_fd = m_file.Descriptor();
    // Placeholder until Finish() knows the sizes.
    std::memset(m_buffer.get(), 0, kCuebankHeaderSize);
    m_used = kCuebankHeaderSize;
    return true;
}

void CuebankWriter::WriteFrame(int universe, const uint8_t* levels, int32_t timeMs)
{
    if (m_fd < 0 || m_finished || Failed() || !levels || !AcceptsUniverse(universe))
        return;
    if (m_needsFullFrame[universe]) {
        WriteFullFrame(universe, levels, timeMs);
        return;
    }
    uint8_t* record = Reserve(kCuebankRecordHeaderSize + kCuebankMaxDifferenceSize + kLiteralCopy);
    if (!record)
        return;
    uint8_t* last = m_lastFrames[universe];
    int length = kNoChangeSize;
    // The common unchanged frame costs one comparison.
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
    if (m_fd < 0 || m_finished || Failed() || !AcceptsUniverse(universe) || count == 0)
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
        const size_t room = (kBufferSize - m_used) / sizeof pattern;
        if (room == 0) {
            Flush();
            continue;
        }
        const uint32_t records = static_cast<uint32_t>(std::min<uint64_t>(room, count));
        // Lay down one record, then copy what is there onto the rest, doubling each time.
        uint8_t* start = m_buffer.get() + m_used;
        const size_t size = records * sizeof pattern;
        std::memcpy(start, pattern, sizeof pattern);
        for (size_t filled = sizeof pattern; filled < size;) {
            const size_t n = std::min(filled, size - filled);
            std::memcpy(start + filled, start, n);
            filled += n;
        }
        m_used += size;
        count -= records;
    }
}

bool CuebankWriter::Finish()
{
    if (m_fd < 0)
        return false;
    if (m_finished)
        return !Failed();
    m_finished = true;
    if (uint8_t* end = Reserve(kCuebankEndRecordSize)) {
        std::memset(end, 0, kCuebankEndRecordSize);
        m_used += kCuebankEndRecordSize;
    }
    Flush();
    if (!Failed()) {
        uint8_t header[kCuebankHeaderSize] = {};
        StoreLE32(header, kCuebankHeaderSize);
        StoreLE32(header + 4, static_cast<uint32_t>(m_flushed));
        StoreLE32(header + 8, kCuebankHeaderSize);
        StoreLE32(header + 12, static_cast<uint32_t>(m_totalTime));
        if (WriteAllowed(0, sizeof header)) {
            if (const int err = WriteFullyAt(m_fd, header, sizeof header, 0))
                FailWithErrno(err);
        }
    }
    std::string error;
    if (!Failed() && !m_file.Flush(&error))
        Fail(error);
    return !Failed();
}

bool CuebankWriter::Close()
{
    if (m_fd < 0)
        return false;
    std::string error;
    if (Finish() && !m_file.Commit(&error))
        Fail(error);
    Discard();
    return !Failed();
}

void CuebankWriter::Discard()
{
    m_file.Abandon();
    m_fd = -1;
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
    // The header holds the file size and the total time in 32 bits each; stop as soon as the
    // recording outgrows them rather than write a file whose header lies.
    if (m_flushed > std::numeric_limits<uint32_t>::max() ||
        m_totalTime < std::numeric_limits<int32_t>::min() ||
        m_totalTime > std::numeric_limits<int32_t>::max()) {
        Fail(kTooLong);
        return false;
    }
    return true;
}

bool CuebankWriter::WriteAll(const uint8_t* data, size_t size)
{
    if (!WriteAllowed(m_flushed, size))
        return false;
    if (const int err = WriteFully(m_fd, data, size)) {
        FailWithErrno(err);
        return false;
    }
    return true;
}

bool CuebankWriter::WriteAllowed(uint64_t offset, size_t size)
{
    if (!m_writeCheck)
        return true;
    const int error = m_writeCheck(offset, size);
    if (error != 0)
        FailWithErrno(error);
    return error == 0;
}

void CuebankWriter::Fail(const std::string& reason)
{
    if (m_error.empty())
        m_error = reason;
}

void CuebankWriter::FailWithErrno(int error)
{
    Fail(std::strerror(error));
}
