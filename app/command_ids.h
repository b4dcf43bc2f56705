#ifndef CORVANE_APP_COMMAND_IDS_H
#define CORVANE_APP_COMMAND_IDS_H

// Command and window ids of the main window. The file commands, Exit and About use the
// toolkit's standard ids.
enum {
    ID_PollTimer = 6001,
    ID_ExportCuebank = 6002,
    ID_ViewDmx = 6003,
    ID_GrabDmx = 6004,
    ID_MergeDmx = 6005,
    ID_DeviceSettings = 6006,
    ID_Import = 6007,
    ID_Export = 6008,

    ID_RecordStep = 6010,
    ID_AddStep = 6011,
    ID_DeleteStep = 6012,
    ID_ClearMemory = 6013,
    ID_ClearEditor = 6014,

    ID_PreheatEdit = 6015,
    ID_PreheatStore = 6016,
    ID_PreheatClear = 6017,
    ID_MaskEdit = 6018,
    ID_MaskStore = 6019,
    ID_MaskClear = 6020,
    ID_FineChannels = 6021,

    ID_ViewPad = 6024,
    ID_ViewSlide = 6025,
    ID_ViewPadSlide = 6026,
    ID_ViewRail = 6027,
    ID_ViewFerroMini = 6028,
    ID_ViewOrbis = 6029,

    ID_Notebook = 6030,
    ID_FirstCueList = 6031,  // memory i (0..29) has the cue list id 6031 + i
    ID_LastCueList = 6060,

    ID_LiveDisplay = 6062,
    ID_Editor = 6063,

    ID_KeypadFirst = 6064,  // not raised by any key
    ID_KeypadDigit0 = 6065, // digits 0..9 are 6065..6074
    ID_KeypadPlus = 6075,
    ID_KeypadMinus = 6076,
    ID_KeypadThru = 6077,
    ID_KeypadAt = 6078,
    ID_KeypadFull = 6079,
    ID_KeypadBackspace = 6080,
    ID_KeypadEnter = 6081,
    ID_KeypadLast = 6082,   // not raised by any key

    // Not stock ids: GTK would put its own shortcut on a stock Undo whenever its label changes.
    ID_Undo = 6083,
    ID_Redo = 6084,

    ID_PlayMemory = 6085,
    ID_Go = 6086,
    ID_SendToOla = 6087,
    ID_OlaUniverse = 6088,

    ID_CutSteps = 6089,
    ID_CopySteps = 6090,
    ID_PasteSteps = 6091,
    ID_PasteLevels = 6092,

    // Commands on the selected steps and the memory shown, and the Keys window.
    ID_InsertStep = 6100,
    ID_MoveStepsUp = 6101,
    ID_MoveStepsDown = 6102,
    ID_SetTimes = 6103,
    ID_CopyMemoryTo = 6104,
    ID_Keys = 6105,

    // QLC+ workspaces and listening to OLA.
    ID_ExportQlc = 6120,
    ID_ListenToOla = 6121,
    ID_OlaInputUniverse = 6122,

    // The Rig menu and the Fixtures pane.
    ID_PatchFixtures = 6300,
    ID_EditFixture = 6301,
    ID_RemoveFixtures = 6302,
    ID_LoadRig = 6303,
    ID_ShowFixtures = 6304,
    ID_FixturesPane = 6305,
    ID_SelectFixtureChannels = 6306,  // the pane's context menu: every channel of the fixtures

    ID_ImportQlcWorkspace = 6400,

    // Setting the fixtures chosen as fixtures.
    ID_SetColour = 6310,
    ID_SetPosition = 6311,

    // Build Chase.
    ID_BuildChase = 6140,
};

#endif
