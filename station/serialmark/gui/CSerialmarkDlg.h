#pragma once
// "TSQ - User Component", Serialmark's main dialog: the job list, Engrave (Cancel while a job runs), Preview,
// the status lines, the elapsed-time counters and, for a supervisor, Override, Admin and the resets. The run
// itself is the EngravingRun of SerialmarkStation; the dialog hands it the operator's choices, drives its poll with
// timer 105, and shows its state after every step and at every message it pumps while a part is built or
// streamed. GTK has no system menu: About is a button beside Exit.

#include "PasswordHasher.h"
#include "SerialmarkStation.h"

#include <IPrompt.h>

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;

namespace serialmark {

// The operator's answer in the override dialog.
struct OverrideChoice {
    std::string number;
    bool preview = false;
};

class CSerialmarkDlg : public wxDialog {
public:
    enum ControlId {
        kEngrave = 1001, kJobList = 1002, kPreview = 1003, kUserId = 1004, kExit = 1005, kStation = 1007,
        kLastSerial = 1008, kStatus = 1009, kConnection = 1010, kAdmin = 1011, kOverride = 1012,
        kCycleTime = 1013, kDualSpindle = 1023, kResetA = 1027, kLapseA = 1028, kLapseB = 1029, kResetB = 1030,
        kAbout = 1031, kStatusTimer = 105
    };
    static constexpr int kStatusTimerMs = 500;

    // What the dialog needs besides the log-on's values; empty members use the real thing.
    struct Services {
        platform::IPrompt* prompt = nullptr;
        const PasswordHasher* hasher = nullptr;            // the users dialog's
        station::LinkEnvironment link;
        std::function<void(const std::string& program)> showPreview;   // none: the preview dialog
        std::function<std::optional<OverrideChoice>()> chooseOverride;  // none: the override dialog
        std::function<void()> admin;                       // none: the users dialog
        std::function<void(int milliseconds)> pause;       // none: sleep
        SerialmarkStation::AskWhile askWhile;               // none: a box that closes by itself
        std::string version = "1.0";
    };

    CSerialmarkDlg(wxWindow* parent, StationSetup setup, bool supervisor, Services services);
    ~CSerialmarkDlg() override;

    // The dialog's start: false when the data folder holds no job file (the message shown; the program then
    // ends with status 1).
    bool Start();

    // The controls' actions.
    void OnEngrave();
    void OnPreview();
    void OnOverride();
    void OnAdmin();
    void OnAbout();
    // Exit, Escape, the close box: true when the dialog ended.
    bool OnCancel();
    // A Yes/No box that closes by itself, answering 0, once `stillAsked` turns false.
    int AskWhile(const std::string& question, const std::function<bool()>& stillAsked);
    void OnResetLapseA();
    void OnResetLapseB();
    void OnTimer();

    SerialmarkStation& Station() { return *m_station; }
    bool TimerRunning() const { return m_timer.IsRunning(); }
    wxWindow* Control(ControlId id) const { return FindWindow(id); }
    wxButton* Button(ControlId id) const;
    wxStaticText* Text(ControlId id) const;
    wxChoice* JobList() const { return m_jobList; }
    wxCheckBox* DualSpindleBox() const { return m_dual; }

private:
    void CreateControls();
    void BindHandlers();
    StationSeams Seams();
    // Copies the station's view to the controls and repaints them at once.
    void ShowState();
    void PumpOneMessage();
    void TakeOperatorChoices();
    void Run(const std::function<void()>& action);
    void EndDialog();

    StationSetup m_setup;
    bool m_supervisor;
    Services m_services;
    std::unique_ptr<SerialmarkStation> m_station;
    wxTimer m_timer;
    bool m_shownBusy = false;
    bool m_ended = false;

    wxChoice* m_jobList = nullptr;
    wxCheckBox* m_dual = nullptr;
};

}  // namespace serialmark
