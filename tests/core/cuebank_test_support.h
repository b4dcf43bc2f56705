#ifndef CORVANE_TESTS_CORE_CUEBANK_TEST_SUPPORT_H
#define CORVANE_TESTS_CORE_CUEBANK_TEST_SUPPORT_H

// A strict reader of Cuebank files that checks the layout and replays the frames; the files go
// into a testsupport::TempFolder.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/show_model.h"
#include "tests/support/temp_folder.h"

using Levels = std::array<uint8_t, kChannels>;

struct CuebankRecord {
    uint32_t timeMs;
    uint16_t type;
    std::vector<uint8_t> data;  // as stored, padding included
    Levels levels;              // the frame after applying this record
};

struct CuebankFileContent {
    std::string error;  // empty when the file is well formed
    uint64_t fileSize = 0;
    uint32_t headerSize = 0, sizeField = 0, headerSize2 = 0, totalTime = 0;
    std::vector<CuebankRecord> records;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

inline uint32_t Little(const uint8_t* p, int size)
{
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// Applies difference data to frame; returns an error text or "". Besides the layout it checks the
// one encoding the writer may produce: literals only for changed channels, groups as long as the
// run allows (up to 7), at most one skip prefix and only before a skip of 32 or more.
inline std::string ApplyDifference(const std::vector<uint8_t>& data, Levels& frame)
{
    size_t pos = 0;
    int channel = 0;
    int prefixSkip = -1;      // -1: no prefix pending
    int lastGroupCount = 7;   // a full group may be followed directly by the next one
    while (true) {
        if (pos >= data.size())
            return "difference data without end byte";
        const uint8_t byte = data[pos++];
        if (byte == 0) {
            if (prefixSkip >= 0)
                return "prefix before the end byte";
            break;
        }
        const int count = byte >> 5;
        if (count == 0) {
            if (prefixSkip >= 0)
                return "two skip prefixes in a row";
            prefixSkip = byte * 32;
            continue;
        }
        const int skip = (prefixSkip < 0 ? 0 : prefixSkip) + (byte & 31);
        prefixSkip = -1;
        if (skip == 0 && lastGroupCount < 7)
            return "a group split although the run went on";
        channel += skip;
        if (channel + count > kChannels || pos + count > data.size())
            return "literals past the frame or the data";
        for (int i = 0; i < count; ++i, ++channel) {
            if (frame[channel] == data[pos])
                return "literal for an unchanged channel";
            frame[channel] = data[pos++];
        }
        lastGroupCount = count;
    }
    if (data.size() % 4 != 0 || data.size() - pos >= 4)
        return "length not the data rounded up to 4";
    for (; pos < data.size(); ++pos)
        if (data[pos] != 0)
            return "padding not zero";
    return "";
}

inline CuebankFileContent ReadCuebank(const std::string& path)
{
    CuebankFileContent file;
    const std::vector<uint8_t> bytes = ReadBytes(path);
    file.fileSize = bytes.size();
    if (bytes.size() < 420 + 8) {
        file.error = "shorter than header and end record";
        return file;
    }
    file.headerSize = Little(&bytes[0], 4);
    file.sizeField = Little(&bytes[4], 4);
    file.headerSize2 = Little(&bytes[8], 4);
    file.totalTime = Little(&bytes[12], 4);
    for (size_t i = 16; i < 420; ++i)
        if (bytes[i] != 0)
            file.error = "header padding not zero";

    Levels last[256] = {};
    bool seen[256] = {};
    size_t pos = 420;
    while (file.error.empty()) {
        if (pos + 8 > bytes.size()) {
            file.error = "record header past the end";
            break;
        }
        const uint32_t time = Little(&bytes[pos], 4);
        const uint16_t length = static_cast<uint16_t>(Little(&bytes[pos + 4], 2));
        const uint16_t type = static_cast<uint16_t>(Little(&bytes[pos + 6], 2));
        pos += 8;
        if (time == 0 && length == 0 && type == 0) {
            if (pos != bytes.size())
                file.error = "bytes after the end record";
            break;
        }
        if (pos + length > bytes.size()) {
            file.error = "record data past the end";
            break;
        }
        CuebankRecord record{time, type, {bytes.begin() + pos, bytes.begin() + pos + length}, {}};
        pos += length;
        const int universe = type & 0xFF;
        if ((type & 0xFF00) == 0x1200) {
            if (seen[universe] || length != kChannels)
                file.error = "full frame not first or not 512 bytes";
            else
                std::copy(record.data.begin(), record.data.end(), last[universe].begin());
        } else if ((type & 0xFF00) == 0x1100) {
            if (!seen[universe])
                file.error = "difference frame before a full frame";
            else
                file.error = ApplyDifference(record.data, last[universe]);
        } else {
            file.error = "unknown record type";
        }
        seen[universe] = true;
        record.levels = last[universe];
        file.records.push_back(std::move(record));
    }
    return file;
}

inline Levels Filled(uint8_t value)
{
    Levels levels;
    levels.fill(value);
    return levels;
}

#endif
