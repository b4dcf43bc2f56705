// File > Export QLC+ Workspace: the show and its rig written as a QLC+ workspace.

#include <wx/filedlg.h>

#include "app/editor_frame.h"
#include "files/qlc_export.h"
#include "files/safe_file.h"
#include "files/settings_file.h"

namespace {

constexpr char kExportQlcCaption[] = "Export QLC+ Workspace";

// "channel 7" or "channels 1-16, 20": runs of consecutive channels as ranges.
std::string ChannelRuns(const std::vector<int>& channels)
{
    std::string text;
    for (size_t i = 0; i < channels.size();) {
        size_t end = i;
        while (end + 1 < channels.size() && channels[end + 1] == channels[end] + 1)
            ++end;
        text += (text.empty() ? "" : ", ") + std::to_string(channels[i]) +
                (end > i ? "-" + std::to_string(channels[end]) : "");
        i = end + 1;
    }
    return (channels.size() == 1 ? "channel " : "channels ") + text;
}

}  // namespace

void dxEditorFrame::OnExportQlc(wxCommandEvent&)
{
    wxFileDialog dialog(this, kExportQlcCaption, "",
                        wxString::FromUTF8(ShowName(m_document.Path()) + ".qxw"),
                        "QLC+ workspace (*.qxw)|*.qxw|All files|*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK)
        ExportQlcWorkspace(dialog.GetPath());
}

bool dxEditorFrame::ExportQlcWorkspace(const wxString& path)
{
    const std::string sameFile = OutputIsInputProblem(path.utf8_string(), FilePath().utf8_string());
    if (!sameFile.empty()) {
        ShowMessage({"The workspace could not be written: " + sameFile + ".", "Export Error"});
        return false;
    }
    std::string error;
    QlcExport written;
    const Rig& rig = m_document.CurrentRig();
    if (!::ExportQlcWorkspace(m_document.ReadRef(), rig, path.utf8_string(), &error, &written)) {
        ShowMessage({"The workspace \"" + path.utf8_string() + "\" could not be written: " + error +
                         ".",
                     "Export Error"});
        return false;
    }
    // Without a rig every lit channel is a dimmer of its own, as expected; beside a rig those
    // channels were probably meant to be patched.
    if (!rig.empty() && !written.dimmers.empty()) {
        std::string channels = ChannelRuns(written.dimmers);
        channels[0] = 'C';
        ShowMessage({channels + (written.dimmers.size() == 1 ? " sets" : " set") +
                         " levels outside the rig: the workspace holds " +
                         (written.dimmers.size() == 1 ? "it as a one-channel dimmer"
                                                      : "them as one-channel dimmers") +
                         " of " + (written.dimmers.size() == 1 ? "its" : "their") + " own.",
                     kExportQlcCaption});
    }
    return true;
}
