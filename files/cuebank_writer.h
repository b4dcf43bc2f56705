#ifndef CORVANE_FILES_CUEBANK_WRITER_H
#define CORVANE_FILES_CUEBANK_WRITER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "files/safe_file.h"
#include "show/show_model.h"

// Cuebank show file: a 420-byte header, one record per frame (8-byte record header and data)
// and an 8-byte all-zero end record. Multi-byte fields are little-endian.
constexpr int kCuebankHeaderSize = 420;
constexpr int kCuebankRecordHeaderSize = 8;
constexpr int kCuebankEndRecordSize = 8;
constexpr uint16_t kCuebankFullFrame = 0x1200;        // + universe
constexpr uint16_t kCuebankDifferenceFrame = 0x1100;  // + universe
constexpr int kCuebankMaxUniverses = 4;
// The largest difference data: every channel changed, 74 control bytes, 512 literals, the end
// byte, padded to 4.
constexpr int kCuebankMaxDifferenceSize = 588;

// Looked at before each write to the file with the offset and size of the bytes about to go there;
// a result other than 0 fails that write with the result as its errno. Lets a caller slow the
// writes down or make one fail, as a slow or full medium would.
using CuebankWriteCheck = std::function<int(uint64_t offset, size_t size)>;

// Writes DMX frames into a Cuebank show file. The first frame of each universe is written in
// full, every later one as the difference from the frame before it of the same universe.
// Output is buffered and every write is checked: after the first failure the writer ignores
// further frames, remembers the reason and Close() returns false. The file goes in place of any
// file at the path only when Close() succeeds (see SafeFile): until then, and after a failure or
// Discard(), the old file is as it was.
class CuebankWriter {
public:
    // universeCount is clamped to 1..4.
    explicit CuebankWriter(int universeCount);
    // A file still open is unfinished: it is discarded.
    ~CuebankWriter() = default;

    CuebankWriter(const CuebankWriter&) = delete;
    CuebankWriter& operator=(const CuebankWriter&) = delete;

    int UniverseCount() const { return m_universeCount; }

    // Starts the file that will replace path and writes a placeholder header. False, with the
    // reason in Error(), when SafeFile refuses path or a file is already open.
    bool Open(const std::string& path);

    // Writes one frame of 512 levels for universe. Ignored for a universe outside the count, null
    // levels, no open file or after a failure.
    void WriteFrame(int universe, const uint8_t* levels, int32_t timeMs);

    // Writes count more frames equal to the frame last written for universe (all zero before the
    // first), as WriteFrame would, without comparing levels.
    void RepeatFrame(int universe, int32_t timeMs, uint32_t count);

    // Writes the end record and the final header and flushes the file to disk, leaving it to
    // Close() to put in place. False when any write, including these, failed, or when the
    // recording does not fit the header's fields.
    bool Finish();

    // Finishes the file when Finish() has not run and puts it in place of the file at the path.
    // False when anything failed; the old file is then as it was.
    bool Close();

    // Drops the file without finishing it: the old file at the path is as it was.
    void Discard();

    bool Failed() const { return !m_error.empty(); }
    // Why the writer failed; empty while it has not.
    const std::string& Error() const { return m_error; }

    // Bytes handed to the file so far, including the placeholder header and buffered bytes.
    uint64_t FileSize() const { return m_flushed + m_used; }
    // Bytes the file has taken so far; grows each time the buffer is written out.
    uint64_t FlushedSize() const { return m_flushed; }

    // Sets the check run before every write to the file from now on; empty for none.
    void SetWriteCheck(CuebankWriteCheck check) { m_writeCheck = std::move(check); }

private:
    bool AcceptsUniverse(int universe) const
    {
        return static_cast<unsigned>(universe) < static_cast<unsigned>(m_universeCount);
    }
    void WriteFullFrame(int universe, const uint8_t* levels, int32_t timeMs);
    uint8_t* Reserve(size_t size);
    bool Flush();
    bool WriteAll(const uint8_t* data, size_t size);
    bool WriteAllowed(uint64_t offset, size_t size);
    void Fail(const std::string& reason);
    void FailWithErrno(int error);

    SafeFile m_file;
    int m_fd = -1;  // m_file's, while it is open
    bool m_finished = false;
    int m_universeCount;
    uint8_t m_lastFrames[kCuebankMaxUniverses][kChannels];
    bool m_needsFullFrame[kCuebankMaxUniverses];
    int64_t m_totalTime = 0;
    std::string m_error;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_used = 0;
    uint64_t m_flushed = 0;
    CuebankWriteCheck m_writeCheck;
};

#endif
