/*
 * Turns the XML text of a QLC+ workspace into a QlcWorkspace of fixtures, functions and notes.
 * ReadQlcWorkspaceFile loads the bytes and hands them to ReadQlcWorkspace, which parses them,
 * refuses what is no workspace and passes the Engine element's children in document order to a
 * Reader. Trouble with the file as a whole ends the read with false and a problem text; trouble
 * inside one fixture, function, step or value becomes a note, and reading goes on. Number32, Id
 * and Numbers share one rule for what a number is, and Reader::Add is where channel values are
 * checked against their ranges.
 */
#include "files/qlc_workspace.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <pugixml.hpp>

#include "files/input_file.h"

namespace {

// The comparison is exact, case included, so an element written "fixture" is not taken for
// "Fixture".
bool Named(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(node.name(), name) == 0;
}

// These four characters are XML's own white space; unlike isspace, the result does not depend on
// the locale.
bool Space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The result points into the caller's text and is valid only as long as that text is. Text of
// nothing but white space gives an empty view.
std::string_view Trimmed(std::string_view view)
{
    while (!view.empty() && Space(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && Space(view.back()))
        view.remove_suffix(1);
    return view;
}

// Quotes inside the text are not escaped: the result is for people reading a note, not for parsing
// back.
std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    quoted += text;
    return quoted + "\"";
}

// A whole number in decimal, a sign allowed, within -2^31..2^32-1: the range of QLC+'s 32-bit
// fields, read signed or unsigned. False for anything else.
bool Number32(std::string_view text, int64_t* value)
{
    text = Trimmed(text);
    bool negative = false;
    // One sign at most is taken off. A second one, or a space after it, fails the digit test
    // below, and a sign alone fails the empty test.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Ten digits are enough for 4294967295 and keep the sum below far inside int64_t. Leading
    // zeros count too, so eleven digits fail even when the number is small.
    if (text.empty() || text.size() > 10)
        return false;
    int64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    if (negative)
        number = -number;
    // Ten digits can still exceed the range: 9999999999 gets this far and fails here. The caller's
    // value is written only after this test, so a failure leaves it as it was.
    if (number < INT32_MIN || number > int64_t{UINT32_MAX})
        return false;
    *value = number;
    return true;
}

// An ID: a whole number 0..2^32-1.
bool Id(std::string_view text, uint32_t* id)
{
    int64_t number = 0;
    // The upper end needs no test here because Number32 already stops at 2^32-1. On failure the
    // caller's id keeps its value.
    if (!Number32(text, &number) || number < 0)
        return false;
    *id = static_cast<uint32_t>(number);
    return true;
}

// Holds what must last across the elements of one workspace: the IDs already taken and the target
// being filled. Use one Reader per workspace, since a second one would not know the first one's
// IDs and would let duplicates in.
class Reader {
public:
    explicit Reader(QlcWorkspace* workspace) : m_workspace(workspace) {}

    void Fixture(const pugi::xml_node& node);
    void Function(const pugi::xml_node& node);

private:
    // Notes keep the order in which the trouble was met, which is the order of the document.
    void Note(std::string line) { m_workspace->notes.push_back(std::move(line)); }
    // A time attribute: milliseconds, kQlcInfinite for a value negative as a signed 32-bit
    // number; a value that is no number is noted and read as 0.
    int64_t Time(const pugi::xml_node& node, const char* attribute, const std::string& where);
    QlcTimes Speed(const pugi::xml_node& node, const std::string& where);
    QlcSpeedMode Mode(const pugi::xml_attribute& attribute, const std::string& where);
    // "ch,value,ch,value,...": the values of one fixture.
    void FixtureValues(uint32_t fixture, std::string_view text, std::vector<QlcValue>* values,
                       const std::string& where);
    // A sequence step's values: "fixture:ch,value,...:fixture:..." or "fixture,ch,value,...".
    void StepValues(std::string_view text, std::vector<QlcValue>* values, const std::string& where);
    void Add(std::vector<QlcValue>* values, int64_t fixture, int64_t channel, int64_t value,
             const std::string& where);

    // Not owned; it must outlive the Reader.
    QlcWorkspace* m_workspace;
    // Fixtures and functions have separate sets, so a fixture and a function may share an ID.
    std::unordered_set<uint32_t> m_fixtureIds;
    std::unordered_set<uint32_t> m_functionIds;
    std::vector<int64_t> m_numbers;  // kept from one list to the next
};

int64_t Reader::Time(const pugi::xml_node& node, const char* attribute, const std::string& where)
{
    const pugi::xml_attribute found = node.attribute(attribute);
    // This asks whether the attribute is absent, not whether its text is empty. An absent time is
    // silently 0, while FadeIn="" goes on to Number32, fails there and is noted.
    if (found.empty())
        return 0;
    int64_t number = 0;
    if (!Number32(found.value(), &number)) {
        Note(where + ": " + attribute + " " + Quoted(found.value()) +
             " is no time of QLC+'s (a 32-bit number of ms): taken as 0.");
        return 0;
    }
    // A negative 32-bit number may be written signed or unsigned: -2 and 4294967294 both give
    // kQlcInfinite, and 2147483647 is the longest finite time.
    return number < 0 || number > INT32_MAX ? kQlcInfinite : number;
}

QlcTimes Reader::Speed(const pugi::xml_node& node, const std::string& where)
{
    QlcTimes times;
    times.fadeIn = Time(node, "FadeIn", where);
    times.fadeOut = Time(node, "FadeOut", where);
    times.duration = Time(node, "Duration", where);
    return times;
}

QlcSpeedMode Reader::Mode(const pugi::xml_attribute& attribute, const std::string& where)
{
    const std::string_view mode = Trimmed(attribute.value());
    if (mode == "Common")
        return QlcSpeedMode::Common;
    if (mode == "PerStep")
        return QlcSpeedMode::PerStep;
    // A missing or empty attribute counts as Default without a note; only an unknown word is
    // reported.
    if (!mode.empty() && mode != "Default")
        Note(where + ": speed mode " + Quoted(mode) + " is none of QLC+'s: taken as Default.");
    return QlcSpeedMode::Default;
}

void Reader::Add(std::vector<QlcValue>* values, int64_t fixture, int64_t channel, int64_t value,
                 const std::string& where)
{
    // The arguments are still 64-bit here because a flat step list can bring negative numbers or
    // ones past an ID's range; the casts below rely on this test. Channels count from 0 in the
    // data and from 1 in the notes, so channel 512 is reported as channel 513.
    if (fixture < 0 || channel < 0 || fixture > int64_t{UINT32_MAX} || channel > 511) {
        Note(where + ": channel " + std::to_string(channel + 1) + " of fixture " +
             std::to_string(fixture) + " left out: a fixture has at most 512 channels.");
        return;
    }
    if (value < 0 || value > 255) {
        Note(where + ": value " + std::to_string(value) + " of channel " +
             std::to_string(channel + 1) + " of fixture " + std::to_string(fixture) +
             " left out: levels are 0..255.");
        return;
    }
    // Values are appended in list order and not merged: a channel listed twice gives two entries.
    values->push_back({static_cast<uint32_t>(fixture), static_cast<uint32_t>(channel),
                       static_cast<int>(value)});
}

// The numbers of a comma-separated list, white space around each allowed; false when one of
// them is no number (Number32's rule). One pass without copies: scenes hold hundreds of values.
bool Numbers(std::string_view text, std::vector<int64_t>* numbers)
{
    numbers->clear();
    text = Trimmed(text);
    // An empty list is valid and gives no numbers, so a fixture without values causes no note.
    if (text.empty())
        return true;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (true) {
        while (at < end && Space(*at))
            ++at;
        bool negative = false;
        if (at < end && (*at == '-' || *at == '+'))
            negative = *at++ == '-';
        const char* digits = at;
        int64_t number = 0;
        // Stops after eleven digits, which is enough to see that the number is too long and keeps
        // the sum from overflowing.
        while (at < end && *at >= '0' && *at <= '9' && at - digits < 11)
            number = number * 10 + (*at++ - '0');
        const auto count = at - digits;
        while (at < end && Space(*at))
            ++at;
        // After a number and its white space, only a comma or the end may follow. "12 ,7" passes,
        // "12 7" does not.
        if (count == 0 || count > 10 || (at < end && *at != ','))
            return false;
        if (negative)
            number = -number;
        if (number < INT32_MIN || number > int64_t{UINT32_MAX})
            return false;
        numbers->push_back(number);
        if (at == end)
            return true;
        // Steps over the comma. Another number must follow: "1,2," comes round again at the end of
        // the text, finds no digits and fails.
        ++at;
    }
}

void Reader::FixtureValues(uint32_t fixture, std::string_view text, std::vector<QlcValue>* values,
                           const std::string& where)
{
    std::vector<int64_t>& numbers = m_numbers;
    // A list that cannot be split into pairs is dropped whole, since after a missing number
    // channels and values would change places. A pair out of range costs only itself:
    // "0,255,1,300" keeps channel 0 at 255, and Add notes the 300.
    if (!Numbers(text, &numbers) || numbers.size() % 2 != 0) {
        Note(where + ": the values of fixture " + std::to_string(fixture) +
             " are no list of channels and values: left out.");
        return;
    }
    values->reserve(values->size() + numbers.size() / 2);
    for (size_t i = 0; i < numbers.size(); i += 2)
        Add(values, fixture, numbers[i], numbers[i + 1], where);
}

void Reader::StepValues(std::string_view text, std::vector<QlcValue>* values,
                        const std::string& where)
{
    text = Trimmed(text);
    // A colon anywhere marks the grouped form. Without one the text is read as flat triples:
    // "3,0,255" sets channel 0 of fixture 3 to 255. Empty text also comes this way and gives no
    // values.
    if (text.find(':') == std::string_view::npos) {
        std::vector<int64_t> numbers;
        if (!Numbers(text, &numbers) || numbers.size() % 3 != 0) {
            Note(where + ": the values are no list of fixtures, channels and values: left out.");
            return;
        }
        for (size_t i = 0; i < numbers.size(); i += 3)
            Add(values, numbers[i], numbers[i + 1], numbers[i + 2], where);
        return;
    }
    // Groups: a fixture, then its channels and values, each part ended by ':'.
    size_t start = 0;
    // For "3:0,255:4:1,10" the first round takes fixture 3 with "0,255" and moves start to the 4;
    // the second takes fixture 4 with "1,10", whose end is the text's end, so start passes it and
    // the loop stops. A colon after the last group is accepted.
    while (start < text.size()) {
        const size_t colon = std::min(text.find(':', start), text.size());
        uint32_t fixture = 0;
        // Without a readable ID and its colon, there is no telling where the next group begins, so
        // reading stops. Groups already added stay.
        if (!Id(text.substr(start, colon - start), &fixture) || colon == text.size()) {
            Note(where + ": the values are no list of fixtures with their channels and values: "
                         "the rest left out.");
            return;
        }
        const size_t end = std::min(text.find(':', colon + 1), text.size());
        FixtureValues(fixture, text.substr(colon + 1, end - colon - 1), values, where);
        start = end + 1;
    }
}

// A missing child gives an empty view, since pugixml returns an empty string for it. The view
// points into the XML document and must not outlive it.
std::string_view Text(const pugi::xml_node& node, const char* child)
{
    return Trimmed(node.child(child).child_value());
}

void Reader::Fixture(const pugi::xml_node& node)
{
    QlcFixture fixture;
    fixture.name = Text(node, "Name");
    const std::string where = "Fixture " + Quoted(fixture.name);
    if (!Id(Text(node, "ID"), &fixture.id)) {
        Note(where + ": its ID " + Quoted(Text(node, "ID")) + " is no number: left out.");
        return;
    }
    fixture.maker = Text(node, "Manufacturer");
    fixture.model = Text(node, "Model");
    fixture.mode = Text(node, "Mode");
    const auto field = [&](const char* name, int64_t* value) {
        if (Number32(Text(node, name), value))
            return true;
        Note(where + ": its " + name + " " + Quoted(Text(node, name)) + " is no number: left out.");
        return false;
    };
    // Stops at the first field that fails, so a fixture with several bad fields gets one note. The
    // numbers are stored as read, without a check of their ranges.
    if (!field("Universe", &fixture.universe) || !field("Address", &fixture.address) ||
        !field("Channels", &fixture.channels))
        return;
    // The ID is taken only once the fixture is otherwise readable, so one left out above does not
    // block a later fixture with the same ID. Among duplicates the first wins.
    if (!m_fixtureIds.insert(fixture.id).second) {
        Note(where + ": its ID " + std::to_string(fixture.id) +
             " is another fixture's already: left out.");
        return;
    }
    m_workspace->fixtures.push_back(std::move(fixture));
}

void Reader::Function(const pugi::xml_node& node)
{
    QlcFunction function;
    function.name = Trimmed(node.attribute("Name").value());
    function.type = Trimmed(node.attribute("Type").value());
    const std::string where = (function.type.empty() ? std::string("Function") : function.type) +
                              " " + Quoted(function.name);
    if (!Id(node.attribute("ID").value(), &function.id)) {
        Note(where + ": its ID " + Quoted(node.attribute("ID").value()) + " is no number: left out.");
        return;
    }
    if (!m_functionIds.insert(function.id).second) {
        Note(where + ": its ID " + std::to_string(function.id) +
             " is another function's already: left out.");
        return;
    }
    // Any other type keeps the kind a new QlcFunction has. The function is still stored with its
    // type text, but its FixtureVal and Step elements are passed over.
    if (function.type == "Scene")
        function.kind = QlcFunctionKind::Scene;
    else if (function.type == "Chaser")
        function.kind = QlcFunctionKind::Chaser;
    else if (function.type == "Sequence")
        function.kind = QlcFunctionKind::Sequence;
    // Settled before the children are read because each step of a sequence copies the bound scene.
    if (function.kind == QlcFunctionKind::Sequence) {
        function.hasBoundScene = Id(node.attribute("BoundScene").value(), &function.boundScene);
        if (!function.hasBoundScene)
            Note(where + ": its bound scene " + Quoted(node.attribute("BoundScene").value()) +
                 " is no number.");
    }

    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (Named(child, "Speed")) {
            function.speed = Speed(child, where);
        } else if (Named(child, "SpeedModes")) {
            function.fadeInMode = Mode(child.attribute("FadeIn"), where);
            function.fadeOutMode = Mode(child.attribute("FadeOut"), where);
            function.durationMode = Mode(child.attribute("Duration"), where);
        } else if (Named(child, "Direction")) {
            function.backward = Trimmed(child.child_value()) == "Backward";
        } else if (Named(child, "RunOrder")) {
            const std::string_view order = Trimmed(child.child_value());
            // A missing, empty or unknown run order becomes Loop, without a note.
            function.order = order == "SingleShot" ? QlcRunOrder::SingleShot
                             : order == "PingPong" ? QlcRunOrder::PingPong
                             : order == "Random"   ? QlcRunOrder::Random
                                                   : QlcRunOrder::Loop;
        } else if (Named(child, "FixtureVal") && function.kind == QlcFunctionKind::Scene) {
            uint32_t fixture = 0;
            if (!Id(child.attribute("ID").value(), &fixture)) {
                Note(where + ": values for fixture " + Quoted(child.attribute("ID").value()) +
                     ", which is no ID: left out.");
                continue;
            }
            FixtureValues(fixture, child.child_value(), &function.values, where);
        } else if (Named(child, "Step") && (function.kind == QlcFunctionKind::Chaser ||
                                            function.kind == QlcFunctionKind::Sequence)) {
            QlcStep step;
            // Steps are numbered from 1 in notes; this works because every Step element adds one
            // entry, even when its function or values cannot be read.
            const std::string stepWhere =
                where + ", step " + std::to_string(function.steps.size() + 1);
            // FadeIn has to be read before the hold, which is added to it.
            step.times.fadeIn = Time(child, "FadeIn", stepWhere);
            step.times.fadeOut = Time(child, "FadeOut", stepWhere);
            // Files before QLC+ 4.3.1 write the whole length as Duration, later ones the hold.
            if (!child.attribute("Hold").empty()) {
                // FadeIn 500 and Hold 1500 give a duration of 2000. kQlcInfinite is a mark, not a
                // length, so when either part is infinite the sum is skipped and the whole is
                // infinite.
                const int64_t hold = Time(child, "Hold", stepWhere);
                step.times.duration = hold == kQlcInfinite || step.times.fadeIn == kQlcInfinite
                                          ? kQlcInfinite
                                          : step.times.fadeIn + hold;
            } else {
                step.times.duration = Time(child, "Duration", stepWhere);
            }
            step.note = child.attribute("Note").value();
            if (function.kind == QlcFunctionKind::Sequence) {
                // A sequence step has no function ID of its own: its text holds values, and the
                // function it names is the sequence's bound scene.
                step.function = function.boundScene;
                step.namesFunction = function.hasBoundScene;
                StepValues(child.child_value(), &step.values, stepWhere);
            } else {
                // A chaser step's text is the ID of the function it plays. Whether that function
                // exists is not checked here, as it may come later in the document.
                step.namesFunction = Id(child.child_value(), &step.function);
                if (!step.namesFunction)
                    Note(stepWhere + ": " + Quoted(Trimmed(child.child_value())) +
                         " names no function: left out.");
            }
            function.steps.push_back(std::move(step));
        }
    }
    m_workspace->functions.push_back(std::move(function));
}

int LineOf(const char* data, size_t size, std::ptrdiff_t offset)
{
    const size_t end = std::min(size, static_cast<size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    return 1 + static_cast<int>(std::count(data, data + end, '\n'));
}

}  // namespace

bool ReadQlcWorkspace(const char* data, size_t size, QlcWorkspace* workspace, std::string* problem)
{
    *workspace = QlcWorkspace();
    // load_buffer parses a copy of its own, so data is left unchanged. The workspace was emptied
    // before this, so a refused file leaves nothing of an earlier read in it.
    pugi::xml_document document;
    // parse_doctype keeps the document type so that one declaring entities is refused: pugixml
    // never expands them, and never reads anything outside the buffer.
    const pugi::xml_parse_result parsed = document.load_buffer(
        data, size, pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
    if (!parsed) {
        *problem = std::string("not a QLC+ workspace: not well-formed XML (line ") +
                   std::to_string(LineOf(data, size, parsed.offset)) + ": " +
                   parsed.description() + ")";
        return false;
    }
    for (const pugi::xml_node& node : document.children()) {
        if (node.type() == pugi::node_doctype && std::strstr(node.value(), "<!ENTITY") != nullptr) {
            *problem = "not read: its document type declares entities";
            return false;
        }
    }
    // child() on a missing node gives another missing node, so the chain needs no test between its
    // parts. The problem text then tells which of the two elements was absent.
    const pugi::xml_node engine = document.child("Workspace").child("Engine");
    if (!engine) {
        *problem = document.child("Workspace")
                       ? "not a QLC+ workspace: it has no Engine element"
                       : "not a QLC+ workspace: no Workspace element";
        return false;
    }
    Reader reader(workspace);
    // Only direct children of Engine are looked at, and elements with other names are skipped
    // without a note.
    for (const pugi::xml_node& child : engine.children()) {
        if (Named(child, "Fixture"))
            reader.Fixture(child);
        else if (Named(child, "Function"))
            reader.Function(child);
    }
    return true;
}

bool ReadQlcWorkspaceFile(const std::string& path, QlcWorkspace* workspace, std::string* problem)
{
    InputFile input = ReadInputFile(path, kMaxWorkspaceBytes, InputLimit::WholeFile);
    // Handled apart from the other failures so that the message can give the file's actual size
    // beside the limit.
    if (input.result == InputResult::TooLarge) {
        *problem = "too large for a QLC+ workspace: " + std::to_string(input.size) +
                   " bytes, more than " + std::to_string(kMaxWorkspaceBytes);
        return false;
    }
    if (input.result != InputResult::Read) {
        *problem = InputProblem(input, kMaxWorkspaceBytes);
        return false;
    }
    // From here the result and the problem text are those of the parser; problem is written only
    // on failure.
    return ReadQlcWorkspace(input.data.data(), input.data.size(), workspace, problem);
}
