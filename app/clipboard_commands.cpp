#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "app/editor_frame.h"
#include "files/show_json.h"
#include "widgets/channel_editor.h"

std::vector<int> dxEditorFrame::SelectedSlots() const
{
    std::vector<int> slots;
    const SelectedRows& rows = m_selection.Rows(m_selection.Memory());
    for (int slot = 0; slot < kSlots; ++slot)
        if (rows[slot])
            slots.push_back(slot);
    return slots;
}

bool dxEditorFrame::PutOnClipboard(const StepList& steps)
{
    wxClipboardLocker locker;
    if (!locker) {
        ShowMessage(Message{"The clipboard cannot be opened.", "Copy Steps"});
        return false;
    }
    // The desktop's clipboard owns the data object from here on.
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(StepListText(steps))));
    return true;
}

bool dxEditorFrame::ReadClipboard(StepList* steps, const char* caption)
{
    wxString text;
    {
        wxClipboardLocker locker;
        if (!locker) {
            ShowMessage(Message{"The clipboard cannot be opened.", caption});
            return false;
        }
        wxTextDataObject data;
        if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data)) {
            ShowMessage(Message{"The clipboard holds no text.", caption});
            return false;
        }
        text = data.GetText();
    }
    std::string error;
    // A whole show pasted gives its current memory's steps, as the window shows them.
    if (!ParseStepList(text.utf8_string(), std::max(0, m_selection.Memory()), steps, &error)) {
        ShowMessage(Message{"The clipboard holds no steps: " + error, caption});
        return false;
    }
    return true;
}

void dxEditorFrame::OnCopySteps(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent([](const ShowDocument&, const Selection&, int) { return -1; }))
        return;
    const StepList steps = m_document.CopySteps(m_selection.Memory(), SelectedSlots());
    // Nothing selected copies nothing: the clipboard keeps what it held.
    if (!steps.empty())
        PutOnClipboard(steps);
}

void dxEditorFrame::OnCutSteps(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent([](const ShowDocument&, const Selection&, int) { return -1; }))
        return;
    const int memory = m_selection.Memory();
    const std::vector<int> slots = SelectedSlots();
    if (m_document.CopySteps(memory, slots).empty())
        return;
    StepList cut;
    // The steps go to the clipboard only once they are out of the show.
    if (ShowOutcome(m_document.CutSteps(memory, slots, &cut)))
        PutOnClipboard(cut);
}

void dxEditorFrame::OnPasteSteps(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent([](const ShowDocument&, const Selection&, int) { return -1; }))
        return;
    StepList steps;
    if (!ReadClipboard(&steps, "Paste Steps"))
        return;
    const int memory = m_selection.Memory();
    ShowOutcome(m_document.PasteSteps(memory, m_selection.FirstRow(memory), steps));
}

void dxEditorFrame::OnPasteLevels(wxCommandEvent&)
{
    StepList steps;
    if (!ReadClipboard(&steps, "Paste Levels") || steps.empty())
        return;
    const uint8_t* flags = m_editor->Flags();
    bool anySelected = false;
    for (int channel = 0; channel < kChannels; ++channel)
        anySelected = anySelected || (flags[channel] & ChannelSelected) != 0;
    // The selected channels take the step's levels, or all of them when none is selected; the
    // others keep theirs. The editor changes, the show does not.
    uint8_t levels[kChannels];
    for (int channel = 0; channel < kChannels; ++channel)
        levels[channel] = !anySelected || (flags[channel] & ChannelSelected)
                              ? steps.front().levels[channel]
                              : m_editor->Levels()[channel];
    m_editor->SetLevels(levels);
}
