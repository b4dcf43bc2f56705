/*
 * Draws one memory as an SVG picture, with time running to the right, a row for each channel that
 * lights up, gradients for fades, flat bars for holds and upright bands for waits. The memory is
 * played through once, and Plotter works from the resulting steps. Its constructor settles the
 * margin, scale and width first, since each later x position depends on them. The body is then
 * drawn before the head, because drawing collects the gradients that the head has to define. Names
 * and labels pass through an escaping step that also repairs bytes XML could not carry.
 */
#include "show_plot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "files/cuebank_export.h"
#include "show/device_image.h"
#include "show/memory_player.h"
#include "show_text.h"

namespace {

// Layout of the picture, in pixels.
constexpr double kTimeWidth = 960;      // the running time takes at least this width
constexpr double kMinStepWidth = 14;    // each step with a duration at least this, so labels fit
constexpr double kMaxTimeWidth = 16000; // ...unless the picture would grow past this
constexpr double kBandWidth = 16;       // a wait
constexpr double kMinWidth = 640;
constexpr double kLeft = 56;            // room for the channel numbers
constexpr double kRight = 24;
constexpr double kTitleHeight = 44;     // title and summary lines
constexpr double kLabelGap = 14;        // between the summary and the longest step label
constexpr double kCharWidth = 6;        // a generous average width of a label's character
constexpr double kRowHeight = 12;
constexpr double kRowPitch = 14;
constexpr double kAxisHeight = 36;
constexpr double kMinTickSpacing = 72;

// Red, green and blue of level 0 and of level 255; LevelColour mixes the levels between them.
constexpr int kDark[3] = {0x24, 0x24, 0x24};
constexpr int kBright[3] = {0xFF, 0xC0, 0x40};

// Coordinates keep one decimal at most, and a bare ".0" is cut to keep the file small: 14.3 stays
// "14.3", while 56.04 is rounded to "56.0" and written as "56".
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out = text;
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0)
        out.resize(out.size() - 2);
    return out;
}

constexpr char kReplacement[] = "\xef\xbf\xbd";  // U+FFFD in UTF-8

// Whether XML 1.0 can hold the character: no C0 control but tab, newline and return, and not
// the two non-characters U+FFFE and U+FFFF.
bool XmlCharacter(uint32_t code)
{
    if (code < 0x20)
        return code == '\t' || code == '\n' || code == '\r';
    return code != 0xFFFE && code != 0xFFFF;
}

// The length of the well-formed UTF-8 sequence at text[i], or 0 with *broken set to the bytes
// that begin one and break off (at least one), which are replaced as one.
size_t Utf8Sequence(const std::string& text, size_t i, uint32_t* code, size_t* broken)
{
    // Plain char may be signed, so without this cast bytes from 0x80 up could compare as negative
    // numbers and fail the range tests.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    *broken = 1;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte, narrower for some leads so
    unsigned char high = 0xBF; // that overlong forms, surrogates and codes above U+10FFFF fail
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // For example E0 80 fails because its second byte is below A0, and ED A0, the start of a
        // surrogate, fails because it is above 9F.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A stray continuation byte, C0, C1 or anything from F5 up cannot begin a sequence; broken
        // is still 1, so just this byte is replaced.
        return 0;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    uint32_t value = lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length; ++k) {
        // The length test comes first so that a sequence cut off by the end of the text is not
        // read past it. On failure the k bytes already accepted count as broken: in E2 82 followed
        // by "A", broken is 2 and the "A" is read afresh.
        if (i + k >= text.size() || byte(i + k) < (k == 1 ? low : 0x80) ||
            byte(i + k) > (k == 1 ? high : 0xBF)) {
            *broken = k;
            return 0;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    *code = value;
    return length;
}

// Text as XML character data and attribute values take it: valid UTF-8 (a file name is bytes
// and need not be), characters XML cannot hold replaced by U+FFFD, markup escaped.
std::string Escaped(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        uint32_t code = 0;
        size_t broken = 0;
        const size_t length = Utf8Sequence(text, i, &code, &broken);
        // length is tested first because code is not set for a broken sequence. Both ways of
        // moving on advance by at least one byte, so the loop ends.
        if (length == 0 || !XmlCharacter(code)) {
            out += kReplacement;
            i += length == 0 ? broken : length;
            continue;
        }
        switch (code) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // Only the double quote needs escaping for attributes, as the SVG written here puts its
        // attribute values in double quotes.
        case '"': out += "&quot;"; break;
        default: out.append(text, i, length); break;
        }
        i += length;
    }
    return out;
}

// Running time on the axis: as the editor shows times, also past the longest time it holds.
std::string AxisTime(int64_t ms)
{
    if (ms <= INT32_MAX)
        return TimeText(static_cast<TimeValue>(ms));
    // Whole seconds only; the rest is dropped. 2200000000 ms gives "611h06:40".
    char text[48];
    std::snprintf(text, sizeof text, "%lldh%02d:%02d", static_cast<long long>(ms / kMsPerHour),
                  static_cast<int>(ms % kMsPerHour / kMsPerMinute),
                  static_cast<int>(ms % kMsPerMinute / kMsPerSecond));
    return text;
}

std::string StepLabel(const StepMemory& memory, const PlayedStep& step)
{
    return "Step " + std::to_string(step.slot + 1) + " · fade " +
           ShownTime(memory.GetFadeTime(step.slot)) + " · duration " +
           ShownTime(memory.GetDuration(step.slot));
}

// A piece of one channel's row: constant when from == to.
struct Piece {
    // Left and right edges in pixels of the whole picture, with the left margin and the bands of
    // earlier waits already included.
    double x0;
    double x1;
    uint8_t from;
    uint8_t to;
};

// Lays out and writes the picture of one play-through. It keeps references to the memory and steps
// and a pointer to the labels, so all of them must outlive it. The labels may be null, and the
// list may be shorter than the channels. Svg is not const because drawing the rows fills
// m_gradients.
class Plotter {
public:
    Plotter(const StepMemory& memory, const std::vector<PlayedStep>& steps,
            const std::vector<std::string>* labels)
        : m_memory(memory), m_steps(steps), m_labels(labels)
    {
        // Room on the left for the longest row label.
        size_t longest = 0;
        for (int c = 0; labels && c < kChannels && static_cast<size_t>(c) < labels->size(); ++c)
            longest = std::max(longest, RowLabel(c).size());
        // "37 Spot 2 Pan" has 13 characters, which gives 8 + 13 * 6 = 86 pixels in place of 56.
        // Labels end 4 pixels before the rows, so about 4 of the 8 stay free at the picture's
        // edge.
        m_left = std::max(kLeft, 8 + static_cast<double>(longest) * kCharWidth);
        const int64_t total = steps.empty() ? 0 : static_cast<int64_t>(steps.back().end);
        for (const PlayedStep& step : steps) {
            // Stored before this step's own wait is counted, because its band follows the step.
            // Steps that wait, do not wait and wait give 0, 1, 1, and m_bands ends at 2.
            m_waitsBefore.push_back(m_bands);
            m_bands += step.waits ? 1 : 0;
        }
        // When no time passes, m_scale stays 0, which avoids a division by zero and leaves only
        // wait bands to take up width.
        if (total > 0) {
            m_scale = kTimeWidth / static_cast<double>(total);
            // Steps of zero length are skipped here, so the divisor below is above zero.
            int64_t shortest = total;
            for (const PlayedStep& step : steps)
                if (step.end > step.start)
                    shortest = std::min(shortest, static_cast<int64_t>(step.end - step.start));
            // For 60000 ms with a shortest step of 500 ms, the scale rises from 960 / 60000 =
            // 0.016 to 14 / 500 = 0.028 pixels per millisecond, and the time takes 1680 pixels.
            m_scale = std::max(m_scale, kMinStepWidth / static_cast<double>(shortest));
            // The upper limit is applied last and therefore wins: in a very long memory short
            // steps can be narrower than kMinStepWidth.
            m_scale = std::min(m_scale, kMaxTimeWidth / static_cast<double>(total));
        }
        m_total = total;
        // X reads m_left and m_scale, so this must come after both are final.
        m_plotRight = X(total, m_bands);
        m_width = std::max(kMinWidth, m_plotRight + kRight);
    }

    std::string Svg(const std::string& title);

private:
    // A wait has no length in milliseconds, so each one passed shifts the position by a full band.
    // With a left edge of 56 and a scale of 0.016, 10000 ms after two waits lies at 56 + 160 + 32
    // = 248.
    double X(uint64_t ms, int waits) const
    {
        return m_left + static_cast<double>(ms) * m_scale + waits * kBandWidth;
    }
    std::string WaitName(const PlayedStep& step) const
    {
        const TimeValue duration = m_memory.GetDuration(step.slot);
        return duration == kNoTime ? "no duration" : ShownTime(duration);
    }

    std::vector<Piece> Row(int channel) const;
    // The label of the row of channel (0-based): its number, and its fixture's channel when the
    // labels name one ("37 Spot 2 Pan").
    std::string RowLabel(int channel) const
    {
        std::string label = std::to_string(channel + 1);
        if (m_labels && static_cast<size_t>(channel) < m_labels->size() &&
            !(*m_labels)[static_cast<size_t>(channel)].empty())
            label += " " + (*m_labels)[static_cast<size_t>(channel)];
        return label;
    }
    std::string Gradient(uint8_t from, uint8_t to);
    void Axis(std::string& out, double top) const;

    const StepMemory& m_memory;
    const std::vector<PlayedStep>& m_steps;
    const std::vector<std::string>* m_labels;
    double m_left = kLeft;
    std::vector<int> m_waitsBefore;  // for each step, the waits before it
    double m_scale = 0;
    int64_t m_total = 0;
    int m_bands = 0;
    double m_plotRight = 0;
    double m_width = 0;
    std::map<std::pair<uint8_t, uint8_t>, std::string> m_gradients;
};

// Each step gives up to three pieces from left to right: its fade, the hold at the level reached,
// and the band of its wait at that same level.
std::vector<Piece> Plotter::Row(int channel) const
{
    std::vector<Piece> pieces;
    // Pieces without width are dropped, such as a fade that takes no time. A flat piece that
    // continues the previous flat one at the same level lengthens it, so a level held over three
    // steps becomes one rectangle.
    auto add = [&pieces](double x0, double x1, uint8_t from, uint8_t to) {
        if (x1 <= x0)
            return;
        if (from == to && !pieces.empty()) {
            // The edges can be compared exactly because touching pieces get their common edge from
            // X with the same arguments, and so the same double.
            Piece& last = pieces.back();
            if (last.from == last.to && last.to == from && last.x1 == x0) {
                last.x1 = x1;
                return;
            }
        }
        pieces.push_back({x0, x1, from, to});
    };
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const PlayedStep& step = m_steps[i];
        const int waits = m_waitsBefore[i];
        const uint8_t from = step.from[channel];
        const uint8_t to = step.to[channel];
        add(X(step.start, waits), X(step.fadeEnd, waits), from, to);
        add(X(step.fadeEnd, waits), X(step.end, waits), to, to);
        if (step.waits)
            add(X(step.end, waits), X(step.end, waits + 1), to, to);
    }
    return pieces;
}

std::string Plotter::Gradient(uint8_t from, uint8_t to)
{
    // The pair is ordered, so 0 to 255 and 255 to 0 are two gradients. Channels and steps with the
    // same pair share one.
    auto found = m_gradients.find({from, to});
    if (found != m_gradients.end())
        return found->second;
    // Entries are not removed, so the size before the insertion is an unused number: f0, f1 and so
    // on.
    const std::string id = "f" + std::to_string(m_gradients.size());
    m_gradients.emplace(std::make_pair(from, to), id);
    return id;
}

void Plotter::Axis(std::string& out, double top) const
{
    static const int64_t kSteps[] = {100,    200,    500,     1000,    2000,    5000,
                                     10000,  15000,  30000,   60000,   120000,  300000,
                                     600000, 900000, 1800000, 3600000, 7200000, 18000000};
    int64_t interval = 0;
    // Takes the shortest interval whose ticks stand far enough apart for their labels. At 0.016
    // pixels per millisecond, 2000 ms would give 32 pixels and 5000 ms gives 80, so 5000 is
    // chosen.
    for (int64_t candidate : kSteps) {
        if (static_cast<double>(candidate) * m_scale >= kMinTickSpacing) {
            interval = candidate;
            break;
        }
    }
    // At a very small scale even the longest interval, five hours, is too narrow and is doubled
    // until it fits. The test for m_scale > 0 keeps a memory of zero running time from looping
    // forever.
    if (interval == 0) {
        interval = kSteps[sizeof kSteps / sizeof kSteps[0] - 1];
        while (static_cast<double>(interval) * m_scale < kMinTickSpacing && m_scale > 0)
            interval *= 2;
    }
    out += "<g id=\"axis\" stroke=\"#444\">\n<line x1=\"" + Number(m_left) + "\" y1=\"" +
           Number(top) + "\" x2=\"" + Number(m_plotRight) + "\" y2=\"" + Number(top) + "\"/>\n";
    for (int64_t t = 0; t <= m_total; t += interval) {
        // A tick at the moment of a wait stands before its band.
        int waits = 0;
        for (const PlayedStep& step : m_steps)
            waits += step.waits && static_cast<int64_t>(step.end) < t ? 1 : 0;
        const std::string x = Number(X(t, waits));
        out += "<line class=\"tick\" x1=\"" + x + "\" y1=\"" + Number(top) + "\" x2=\"" + x +
               "\" y2=\"" + Number(top + 5) + "\"/>\n";
        out += "<text class=\"tick-label\" x=\"" + x + "\" y=\"" + Number(top + 17) +
               "\" stroke=\"none\" fill=\"#222\" text-anchor=\"middle\">" + AxisTime(t) +
               "</text>\n";
        if (m_total == 0)
            break;
    }
    out += "</g>\n";
}

std::string Plotter::Svg(const std::string& title)
{
    std::vector<int> used;
    std::vector<std::vector<Piece>> rows;
    // Rows are worked out for all channels first, because the number that light up decides the
    // height. A channel whose pieces are all at 0 gets no row and is counted in the summary
    // instead.
    for (int c = 0; c < kChannels; ++c) {
        std::vector<Piece> row = Row(c);
        const bool lit = std::any_of(row.begin(), row.end(),
                                     [](const Piece& p) { return p.from != 0 || p.to != 0; });
        if (lit) {
            used.push_back(c);
            rows.push_back(std::move(row));
        }
    }
    // The step labels are written upwards above the rows: leave room for the longest.
    size_t longest = 0;
    // Wait labels are written upwards too, so both kinds are measured. size() counts bytes, and
    // the dots in a step label take two each, so the room errs on the wide side.
    for (const PlayedStep& step : m_steps)
        longest = std::max({longest, StepLabel(m_memory, step).size(), WaitName(step).size()});
    const double rowsTop = kTitleHeight + kLabelGap + static_cast<double>(longest) * kCharWidth;
    const double rowsBottom = rowsTop + static_cast<double>(used.size()) * kRowPitch;
    const double height = rowsBottom + kAxisHeight;

    // Collected apart from the head: the calls to Gradient below fill m_gradients, and the
    // definitions written in the head would be empty if they came first.
    std::string body;
    body.reserve(1 << 16);
    // Without anti-aliasing the edges where a fade meets a hold leave no faint seam.
    body += "<g id=\"channels\" font-size=\"9\" shape-rendering=\"crispEdges\">\n";
    for (size_t r = 0; r < used.size(); ++r) {
        body += "<g class=\"channel\" id=\"channel-" + std::to_string(used[r] + 1) +
                "\" transform=\"translate(0," + Number(rowsTop + r * kRowPitch) + ")\">\n";
        body += "<text class=\"channel-label\" x=\"" + Number(m_left - 4) +
                "\" y=\"9.5\" text-anchor=\"end\" fill=\"#222\">" + Escaped(RowLabel(used[r])) +
                "</text>\n";
        // One bar at the colour of level 0 lies under the whole row, which is why holds at 0 are
        // skipped below.
        body += "<rect class=\"row\" x=\"" + Number(m_left) + "\" width=\"" +
                Number(m_plotRight - m_left) + "\" height=\"" + Number(kRowHeight) +
                "\" fill=\"" + LevelColour(0) + "\"/>\n";
        for (const Piece& piece : rows[r]) {
            if (piece.from == piece.to && piece.from == 0)
                continue;
            const bool fade = piece.from != piece.to;
            body += std::string("<rect class=\"") + (fade ? "fade" : "hold") + "\" x=\"" +
                    Number(piece.x0) + "\" width=\"" + Number(piece.x1 - piece.x0) +
                    "\" height=\"" + Number(kRowHeight) + "\" fill=\"" +
                    (fade ? "url(#" + Gradient(piece.from, piece.to) + ")"
                          : LevelColour(piece.from)) +
                    "\"/>\n";
        }
        body += "</g>\n";
    }
    body += "</g>\n";

    const std::string top = Number(rowsTop - 4);
    const std::string bottom = Number(rowsBottom);
    // SVG paints in document order, so the bands lie over the rows, and their opacity of 0.45 lets
    // the held levels show through.
    body += "<g id=\"waits\">\n";
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const PlayedStep& step = m_steps[i];
        if (!step.waits)
            continue;
        // The count of waits before the step places the band's left edge at the step's end; the
        // band's own width is not yet in it.
        const double x = X(step.end, m_waitsBefore[i]);
        body += "<rect class=\"wait\" x=\"" + Number(x) + "\" y=\"" + top + "\" width=\"" +
                Number(kBandWidth) + "\" height=\"" + Number(rowsBottom - rowsTop + 4) +
                "\" fill=\"#3d6fd6\" fill-opacity=\"0.45\"/>\n";
        // The label is moved to its foot first and then turned, so it runs upwards from 8 pixels
        // above the rows. The extra 4 pixels set the baseline right of the band's middle, which
        // roughly centres the letters.
        body += "<text class=\"wait-label\" transform=\"translate(" +
                Number(x + kBandWidth / 2 + 4) + "," + Number(rowsTop - 8) +
                ") rotate(-90)\" fill=\"#1d3f96\" font-weight=\"bold\">" +
                Escaped(WaitName(step)) + "</text>\n";
    }
    body += "</g>\n<g id=\"steps\">\n";
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const PlayedStep& step = m_steps[i];
        const double x = X(step.start, m_waitsBefore[i]);
        body += "<line class=\"step\" x1=\"" + Number(x) + "\" y1=\"" + top + "\" x2=\"" +
                Number(x) + "\" y2=\"" + bottom + "\" stroke=\"#e8e8e8\" stroke-width=\"1\"/>\n";
        body += "<text class=\"step-label\" transform=\"translate(" + Number(x + 10) + "," +
                Number(rowsTop - 8) + ") rotate(-90)\" fill=\"#222\">" +
                Escaped(StepLabel(m_memory, step)) + "</text>\n";
    }
    body += "</g>\n";
    Axis(body, rowsBottom + 4);

    const int hidden = kChannels - static_cast<int>(used.size());
    const int steps = static_cast<int>(m_steps.size());
    // No steps can mean two things: the memory is empty and was not played, or it holds steps but
    // playing stops at an empty first one.
    std::string summary = steps == 0 ? (IsEmptyMemory(m_memory) ? "an empty memory"
                                                                : "no step plays: step 1 is empty")
                                     : std::to_string(steps) + (steps == 1 ? " step" : " steps") +
                                           ", running time " + AxisTime(m_total);
    if (m_bands > 0)
        summary += ", " + std::to_string(m_bands) + (m_bands == 1 ? " wait" : " waits") +
                   " (not counted in the time)";
    summary += "; " + std::to_string(hidden) + (hidden == 1 ? " channel stays" : " channels stay") +
               " at 0 and " + (hidden == 1 ? "is" : "are") + " not shown";

    std::string svg;
    svg.reserve(body.size() + 4096 + m_gradients.size() * 128);
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(m_width) +
           "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(m_width) + " " +
           Number(height) + "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"10\">\n";
    svg += "<title>" + Escaped(title) + "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n<defs>\n";
    // A linear gradient runs from left to right across the shape it fills by default, so one
    // definition serves fades of any width. The first stop needs no offset, as 0 is the default.
    for (const auto& gradient : m_gradients)
        svg += "<linearGradient id=\"" + gradient.second + "\"><stop stop-color=\"" +
               LevelColour(gradient.first.first) + "\"/><stop offset=\"1\" stop-color=\"" +
               LevelColour(gradient.first.second) + "\"/></linearGradient>\n";
    svg += "</defs>\n";
    svg += "<text class=\"title\" x=\"" + Number(m_left) +
           "\" y=\"18\" font-size=\"14\" font-weight=\"bold\" fill=\"#111\">" + Escaped(title) +
           "</text>\n";
    svg += "<text class=\"summary\" x=\"" + Number(m_left) + "\" y=\"36\" fill=\"#333\">" +
           Escaped(summary) + "</text>\n";
    svg += body;
    svg += "</svg>\n";
    return svg;
}

}  // namespace

std::string LevelColour(int level)
{
    // Clamping keeps each colour part within two hex digits, so "#rrggbb" and its terminator fill
    // the 8 bytes of text exactly.
    level = std::clamp(level, 0, 255);
    char text[8];
    int rgb[3];
    // Adding 127 before dividing by 255 rounds to the nearest value. Level 128 gives red 36 + (219
    // * 128 + 127) / 255 = 146, and the whole colour is "#927232".
    for (int i = 0; i < 3; ++i)
        rgb[i] = kDark[i] + ((kBright[i] - kDark[i]) * level + 127) / 255;
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return text;
}

std::string PlotMemory(const StepMemory& memory, const std::string& title,
                       const std::vector<std::string>* labels)
{
    // An empty memory is drawn as empty, not as the placeholder step that stands for it.
    const std::vector<PlayedStep> steps =
        IsEmptyMemory(memory) ? std::vector<PlayedStep>{} : PlayThrough(memory, kCuebankFrameMs);
    // The plotter refers to the local steps, so the picture has to be finished before this
    // function returns.
    Plotter plotter(memory, steps, labels);
    return plotter.Svg(title);
}
