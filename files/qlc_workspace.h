#ifndef CORVANE_FILES_QLC_WORKSPACE_H
#define CORVANE_FILES_QLC_WORKSPACE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The largest workspace read. A workspace whose chasers fill a whole image with 512-channel
// scenes takes about 5 MB.
constexpr std::size_t kMaxWorkspaceBytes = std::size_t{16} << 20;

// A time QLC+ holds as infinite: any value negative as a signed 32-bit number.
constexpr int64_t kQlcInfinite = -1;

// A fixture of a QLC+ workspace as it stands there: universe and address are 0-based.
struct QlcFixture {
    uint32_t id = 0;
    std::string maker;
    std::string model;
    std::string mode;
    std::string name;
    int64_t universe = 0;
    int64_t address = 0;
    int64_t channels = 0;
};

// One value a scene or a sequence step sets: channel is 0-based within its fixture.
struct QlcValue {
    uint32_t fixture = 0;
    uint32_t channel = 0;
    int value = 0;  // 0..255; the reader leaves out the others and notes them
};

// Milliseconds, or kQlcInfinite. duration is a whole length: fade in and hold.
struct QlcTimes {
    int64_t fadeIn = 0;
    int64_t fadeOut = 0;
    int64_t duration = 0;
};

enum class QlcSpeedMode { Default, Common, PerStep };
enum class QlcRunOrder { Loop, SingleShot, PingPong, Random };
enum class QlcFunctionKind { Scene, Chaser, Sequence, Other };

struct QlcStep {
    uint32_t function = 0;  // the function it runs; for a sequence its bound scene
    bool namesFunction = false;  // false when the step's text names no function
    QlcTimes times;
    std::string note;
    std::vector<QlcValue> values;  // a sequence step's own values
};

struct QlcFunction {
    uint32_t id = 0;
    std::string name;
    std::string type;  // as the file writes it: "Scene", "Chaser", "EFX", ...
    QlcFunctionKind kind = QlcFunctionKind::Other;
    QlcTimes speed;
    QlcSpeedMode fadeInMode = QlcSpeedMode::Default;
    QlcSpeedMode fadeOutMode = QlcSpeedMode::Default;
    QlcSpeedMode durationMode = QlcSpeedMode::Default;
    bool backward = false;
    QlcRunOrder order = QlcRunOrder::Loop;
    uint32_t boundScene = 0;
    bool hasBoundScene = false;
    std::vector<QlcValue> values;  // a scene's values, in the file's order
    std::vector<QlcStep> steps;    // a chaser's or a sequence's steps, in the file's order
};

// What a workspace holds of fixtures and functions. notes are the lines about what the reader
// left out or could not read (a value above 255, a time that is no number, a duplicate ID), each
// naming where; the rest of the workspace is read all the same.
struct QlcWorkspace {
    std::vector<QlcFixture> fixtures;
    std::vector<QlcFunction> functions;
    std::vector<std::string> notes;
};

// Reads a QLC+ workspace (.qxw) from its bytes. False, with *problem saying why, for text that is
// not a workspace: not well-formed XML (a truncated file too), a document type declaring
// entities (never expanded), no Workspace element or no Engine in it. A fixture or function whose
// ID another one already has is left out and noted.
bool ReadQlcWorkspace(const char* data, std::size_t size, QlcWorkspace* workspace,
                      std::string* problem);

// Reads the workspace file at path: only a regular file of at most kMaxWorkspaceBytes. *problem
// says what is wrong, after the file's name.
bool ReadQlcWorkspaceFile(const std::string& path, QlcWorkspace* workspace, std::string* problem);

#endif
