#pragma once
// Command ids of the console's menus, toolbars and status bar. The framework's own commands (open,
// close, exit, about, help topics, help, context help, recent files) use wx's standard ids.

namespace ZEL {

// wx takes menu ids below 0x7FFF only: the commands numbered above that are moved down by 0x4000,
// into a range that wx's own ids (4999-5999) and the other commands leave free.
constexpr int MenuId(int number)
{
    return number < 0x7FFF ? number : number - 0x4000;
}

// Panel manager.
constexpr int ID_DESIGN_MODE = 200;
constexpr int ID_HIDE_PANELS = 201;
constexpr int ID_SHOW_PANELS = 202;
constexpr int ID_PANEL_NEW = 203;
constexpr int ID_PANEL_OPEN = 204;
constexpr int ID_PANEL_SELECT = 205;
constexpr int ID_PANEL_SAVE = 206;
constexpr int ID_PANEL_SAVE_AS = 207;
constexpr int ID_PANEL_CLOSE = 208;
constexpr int ID_PANEL_CLOSE_ALL = MenuId(32921);
constexpr int ID_FIT_TO_WINDOW = MenuId(32915);
constexpr int ID_USER_LOG_ON = MenuId(32922);
constexpr int ID_USER_LOG_OFF = MenuId(32923);
constexpr int ID_USER_EDIT = MenuId(32924);
constexpr int ID_INDICATOR_USER = 176;

// Design tools and panel edit commands (the "Controls" bar).
constexpr int ID_TOOL_SELECT = 110;
constexpr int ID_TOOL_TEXT = 111;
constexpr int ID_TOOL_BOX = 112;
constexpr int ID_TOOL_DYNAMIC = 117;
constexpr int ID_TOOL_PICTURE = 116;
constexpr int ID_TOOL_OK_BUTTON = MenuId(32881);
constexpr int ID_TOOL_CANCEL_BUTTON = MenuId(32882);
constexpr int ID_EDIT_DELETE_ITEM = 120;
constexpr int ID_EDIT_PROPERTIES = 121;
constexpr int ID_EDIT_TYPE = 103;
constexpr int ID_FIT_TO_HEIGHT = MenuId(32926);
constexpr int ID_SIZE_TO_CONTENT = 122;
constexpr int ID_KEEP_SELECTION = 123;
constexpr int ID_EDIT_RESTORE = 124;
constexpr int ID_EDIT_UNDO_ITEM = 125;
constexpr int ID_EDIT_REDO_ITEM = 126;
constexpr int ID_TEST_PANELS = 212;
constexpr int ID_TOGGLE_VALUE = 213;
constexpr int ID_LOCK_TOOL_ON = MenuId(32908);
constexpr int ID_LOCK_TOOL_OFF = MenuId(32909);

// The panel windows' keys and the dialog panels' buttons.
constexpr int ID_STEP_UP = MenuId(32820);
constexpr int ID_STEP_DOWN = MenuId(32821);
constexpr int ID_STEP_LEFT = MenuId(32822);
constexpr int ID_STEP_RIGHT = MenuId(32823);
constexpr int ID_PANEL_ESCAPE = MenuId(32910);
constexpr int ID_DIALOG_OK = 140;
constexpr int ID_DIALOG_CANCEL = 141;

// Alignment (the "Alignment" bar).
constexpr int ID_ALIGN_LEFT = MenuId(32800);
constexpr int ID_ALIGN_RIGHT = MenuId(32801);
constexpr int ID_ALIGN_CENTRE = MenuId(32802);
constexpr int ID_ALIGN_TOP = MenuId(32803);
constexpr int ID_ALIGN_MIDDLE = MenuId(32804);
constexpr int ID_ALIGN_BOTTOM = MenuId(32805);
constexpr int ID_SAME_WIDTH = MenuId(32806);
constexpr int ID_SAME_HEIGHT = MenuId(32807);
constexpr int ID_SAME_SIZE = MenuId(32808);
constexpr int ID_SPACE_ACROSS = MenuId(32809);
constexpr int ID_SPACE_DOWN = MenuId(32810);
constexpr int ID_SET_ALIGNMENT_OBJECT = MenuId(32811);

// Job text views (their keys).
constexpr int ID_JOB_PAGE_UP = MenuId(32875);
constexpr int ID_JOB_PAGE_DOWN = MenuId(32876);
constexpr int ID_JOB_LINE_DOWN = MenuId(32877);
constexpr int ID_JOB_LINE_UP = MenuId(32878);
constexpr int ID_JOB_TOP = MenuId(32879);
constexpr int ID_JOB_END = MenuId(32880);

// Main window.
constexpr int ID_VIEW_CONTROL_TOOLBAR = MenuId(32834);
constexpr int ID_VIEW_ALIGNMENT_TOOLBAR = MenuId(32835);
constexpr int ID_LOAD_CONFIGURATION = MenuId(32869);
constexpr int ID_OPTIONS = MenuId(32905);
// The framework's bar commands, with ids of ours.
constexpr int ID_VIEW_TOOLBAR = 32700;
constexpr int ID_VIEW_STATUS_BAR = 32701;

// The job actions of panel controls: the ids of their windows, which their presses carry to the main window.
constexpr int ID_CONTROL_RUN_JOB = 507;
constexpr int ID_CONTROL_SELECT_PRELOADED_JOB = 511;
constexpr int ID_CONTROL_DELETE_PRELOADED_JOB = 512;
constexpr int ID_CONTROL_PRELOADED_JOB = 514;
constexpr int ID_CONTROL_JOB_MODE_TOGGLE = 519;
constexpr int ID_CONTROL_CANCEL_VIEWED_JOB = 520;
constexpr int ID_CONTROL_CANCEL_PRELOAD_JOB = 521;
constexpr int ID_CONTROL_CANCEL_JOB_DOWNLOAD = 522;
constexpr int ID_CONTROL_JOB_MODE_SELECT = 525;
constexpr int ID_CONTROL_RUN_SELECTED_JOB = 527;
// A panel button's Open Panel, taken by the panel manager.
constexpr int ID_CONTROL_OPEN_PANEL = 524;

}  // namespace ZEL
