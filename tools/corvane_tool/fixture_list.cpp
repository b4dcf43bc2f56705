/*
 * Prints either the files a fixture library skipped or the definitions that match a search, as
 * tab-separated lines or as JSON. ListFixtures chooses among these outputs, and DefinitionJson
 * builds the JSON of one definition. The listing goes to out and the note about a missing library
 * to err, so the note does not mix with the data.
 */
#include "fixture_list.h"

#include <nlohmann/json.hpp>

#include "files/json_text.h"
#include "tool_commands.h"

namespace {

using Json = nlohmann::ordered_json;

Json DefinitionJson(const FixtureDefinition& definition)
{
    Json modes = Json::array();
    for (const FixtureMode& mode : definition.modes) {
        Json channels = Json::array();
        for (const FixtureChannel& channel : mode.channels) {
            Json entry = {{"name", channel.name}, {"kind", ChannelKindName(channel.kind)}};
            // A negative fineOf means there is no such channel, and the key is left out. Index 0
            // is written as 1, the same counting from 1 as in the heads below.
            if (channel.fineOf >= 0)
                entry["fine_of"] = channel.fineOf + 1;
            channels.push_back(std::move(entry));
        }
        Json entry = {{"name", mode.name}, {"channels", std::move(channels)}};
        // The key is missing, not an empty array, for a mode without heads. A head with indexes 0,
        // 1, 2 is written as [1,2,3].
        if (!mode.heads.empty()) {
            Json heads = Json::array();
            for (const std::vector<int>& head : mode.heads) {
                Json places = Json::array();
                for (const int index : head)
                    places.push_back(index + 1);
                heads.push_back(std::move(places));
            }
            entry["heads"] = std::move(heads);
        }
        modes.push_back(std::move(entry));
    }
    return {{"maker", definition.maker},
            {"model", definition.model},
            {"type", definition.type},
            {"modes", std::move(modes)}};
}

}  // namespace

int ListFixtures(const FixtureLibrary& library, const std::string& text, bool json, bool problems,
                 std::ostream& out, std::ostream& err)
{
    // Only a note: the run goes on, so JSON output is still an array and the exit status does not
    // change.
    if (library.FilesFound() == 0 && library.Problems().empty()) {
        std::string folders;
        for (const std::string& folder : library.Folders())
            folders += (folders.empty() ? "" : ", ") + folder;
        err << "corvane-tool: no fixture library: no .qxf file in " << folders
            << " (the qlcplus-data package installs one)\n";
    }
    // The search text plays no part here: all problems are listed.
    if (problems) {
        if (json) {
            Json list = Json::array();
            for (const FixtureProblem& problem : library.Problems())
                list.push_back({{"path", problem.path}, {"reason", problem.reason}});
            out << FormatJson(list);
        } else {
            for (const FixtureProblem& problem : library.Problems())
                out << problem.path << '\t' << problem.reason << '\n';
        }
        return kExitDone;
    }
    const std::vector<const FixtureDefinition*> matches = library.Search(text);
    if (json) {
        Json list = Json::array();
        for (const FixtureDefinition* definition : matches)
            list.push_back(DefinitionJson(*definition));
        out << FormatJson(list);
        return kExitDone;
    }
    for (const FixtureDefinition* definition : matches) {
        out << definition->maker << '\t' << definition->model << '\t';
        // Modes of 5 and 7 channels give "A (5 ch); B (7 ch)"; without modes the line ends after
        // the second tab.
        for (std::size_t i = 0; i < definition->modes.size(); ++i) {
            const FixtureMode& mode = definition->modes[i];
            out << (i > 0 ? "; " : "") << mode.name << " (" << mode.channels.size() << " ch)";
        }
        out << '\n';
    }
    return kExitDone;
}
