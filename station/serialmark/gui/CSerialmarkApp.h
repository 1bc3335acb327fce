#pragma once
// Serialmark's application: the settings and the log-on, then the main dialog; the program ends when the
// main dialog does. Exit status 1 when the data folder holds no job file, else 0.

#include <wx/app.h>

namespace serialmark {

class CSerialmarkApp final : public wxApp {
public:
    bool OnInit() override { return true; }
    int OnRun() override;
    // A failure that no handler caught is reported and the program goes on: the rows written stay written.
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;
};

}  // namespace serialmark

wxDECLARE_APP(serialmark::CSerialmarkApp);
