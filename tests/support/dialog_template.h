// A dialog template holding every kind of control the program's dialogs use, 13
// controls in all, for the dialog tests and benchmarks. The control ids are
// named in tests/user/dialog_fixture.h.
#pragma once

inline constexpr char kTestDialogTemplate[] = R"(# Every kind of control the dialogs use, for the tests.
style   WS_POPUP WS_CAPTION DS_MODALFRAME
caption "Test"
font    8 "MS Sans Serif"
rect    4 4 220 150
control STATIC   -1 "&Name:" 8 8 36 8 SS_LEFT WS_GROUP
control EDIT     10 "" 46 6 100 12 ES_AUTOHSCROLL WS_BORDER WS_TABSTOP WS_GROUP
control BUTTON   11 "&Sound" 8 24 60 12 BS_AUTOCHECKBOX WS_TABSTOP WS_GROUP
control BUTTON   12 "&Alpha" 8 40 40 14 BS_PUSHBUTTON WS_TABSTOP WS_GROUP
control BUTTON   13 "&Beta" 52 40 40 14 BS_PUSHBUTTON
control BUTTON   14 "&Gamma" 96 40 40 14 BS_PUSHBUTTON WS_DISABLED
control LISTBOX  15 "" 8 60 80 40 LBS_NOTIFY WS_BORDER WS_VSCROLL WS_TABSTOP WS_GROUP
control EDIT     16 "" 96 60 60 12 ES_PASSWORD ES_AUTOHSCROLL WS_BORDER WS_GROUP
control EDIT     17 "" 96 76 60 12 ES_AUTOHSCROLL WS_BORDER WS_GROUP
control EDIT     18 "" 96 92 30 12 ES_LOWERCASE WS_BORDER WS_GROUP
control COMBOBOX 19 "" 8 106 80 40 CBS_DROPDOWNLIST WS_VSCROLL WS_TABSTOP WS_GROUP
control BUTTON   1  "&OK" 170 100 40 14 BS_DEFPUSHBUTTON WS_TABSTOP WS_GROUP
control BUTTON   2  "&Cancel" 170 120 40 14 BS_PUSHBUTTON WS_TABSTOP
)";
