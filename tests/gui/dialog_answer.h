#ifndef CORVANE_TESTS_GUI_DIALOG_ANSWER_H
#define CORVANE_TESTS_GUI_DIALOG_ANSWER_H

#include <functional>
#include <utility>

#include <gtest/gtest.h>
#include <wx/testing.h>

#include "dialogs/copy_memory_dlg.h"
#include "dialogs/corvane_settings_dlg.h"
#include "dialogs/fine_select_dlg.h"
#include "dialogs/groups_edit_dlg.h"
#include "dialogs/set_times_dlg.h"
#include "dialogs/switch_mode_dlg.h"
#include "dialogs/switch_time_dlg.h"

namespace guitest {

// Answers a modal dialog of type T for wxTEST_DIALOG: runs act on it, as the user would work in
// it, and for wxID_OK does what the OK button does before returning the answer.
template <class T>
class DialogAnswer : public wxExpectModalBase<T, wxExpectModal<T>> {
public:
    using Action = std::function<void(T&)>;

    explicit DialogAnswer(Action act = {}, int answer = wxID_OK)
        : m_act(std::move(act)), m_answer(answer)
    {
    }

protected:
    int OnInvoked(T* dialog) const override
    {
        if (m_act)
            m_act(*dialog);
        if (m_answer == wxID_OK && !(dialog->Validate() && dialog->TransferDataFromWindow())) {
            ADD_FAILURE() << "the dialog refused OK";
            return wxID_CANCEL;
        }
        return m_answer;
    }

private:
    Action m_act;
    int m_answer;
};

// Clicks the enabled button with this id inside a dialog, as the user would.
inline void Click(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    ASSERT_TRUE(button->IsEnabled()) << "button " << id << " is disabled";
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

}  // namespace guitest

template <>
class wxExpectModal<dxCorvaneSettingsDlg> : public guitest::DialogAnswer<dxCorvaneSettingsDlg> {
public:
    using DialogAnswer::DialogAnswer;
};

template <>
class wxExpectModal<dxFineSelectDlg> : public guitest::DialogAnswer<dxFineSelectDlg> {
public:
    using DialogAnswer::DialogAnswer;
};

template <>
class wxExpectModal<dxGroupsEditDlg> : public guitest::DialogAnswer<dxGroupsEditDlg> {
public:
    using DialogAnswer::DialogAnswer;
};

template <>
class wxExpectModal<dxSwitchModeDlg> : public guitest::DialogAnswer<dxSwitchModeDlg> {
public:
    using DialogAnswer::DialogAnswer;
};

template <>
class wxExpectModal<dxSwitchTimeDlg> : public guitest::DialogAnswer<dxSwitchTimeDlg> {
public:
    using DialogAnswer::DialogAnswer;
};

template <>
class wxExpectModal<dxSetTimesDlg> : public guitest::DialogAnswer<dxSetTimesDlg> {
public:
    using DialogAnswer::DialogAnswer;
};

template <>
class wxExpectModal<dxCopyMemoryDlg> : public guitest::DialogAnswer<dxCopyMemoryDlg> {
public:
    using DialogAnswer::DialogAnswer;
};

#endif
