#include "app/editor_frame.h"
#include "files/fixture_library.h"
#include "widgets/channel_editor.h"

void dxEditorFrame::ShowRigOnCells()
{
    // The library is read only when a tooltip first asks for a definition.
    const auto definitionOf = [](const RigFixture& fixture) {
        return InstalledFixtureLibrary().Find(fixture.maker, fixture.model);
    };
    m_editor->SetRig(m_document.CurrentRig(), definitionOf);
    m_liveDisplay->SetRig(m_document.CurrentRig(), definitionOf);
}
