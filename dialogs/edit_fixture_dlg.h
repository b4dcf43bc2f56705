#ifndef CORVANE_DIALOGS_EDIT_FIXTURE_DLG_H
#define CORVANE_DIALOGS_EDIT_FIXTURE_DLG_H

#include <string>

#include <wx/dialog.h>

#include "show/fixture_definition.h"
#include "show/rig.h"

class wxChoice;
class wxSpinCtrl;
class wxTextCtrl;

// Changes one fixture's name, start address and mode. The modes offered are those of its
// definition in the library; without the definition only the mode it has. OK is refused with a
// message, the dialog staying open, while the fixture as edited cannot stand in the rig (a name
// taken or empty, an overlap, a mode of another width that does not fit where it stands).
class dxEditFixtureDlg : public wxDialog {
public:
    static constexpr int kNameId = 6120;
    static constexpr int kAddressId = 6121;
    static constexpr int kModeId = 6122;

    // definition may be null. index is the fixture's place in rig.
    dxEditFixtureDlg(wxWindow* parent, const Rig& rig, int index,
                     const FixtureDefinition* definition);

    std::string Name() const;
    int Address() const;
    // The mode chosen; null when the fixture keeps the mode it has.
    const FixtureMode* Mode() const;
    // The fixture as the fields hold it now.
    RigFixture Edited() const;

    bool Validate() override;

private:
    const Rig& m_rig;
    int m_index;
    const FixtureDefinition* m_definition;
    wxTextCtrl* m_name = nullptr;
    wxSpinCtrl* m_address = nullptr;
    wxChoice* m_mode = nullptr;
};

#endif
