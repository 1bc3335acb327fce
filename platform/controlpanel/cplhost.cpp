// cplhost [--list] [--open N] LIBRARY: a Control Panel of one applet library. It loads the library, starts
// it and reads its applets; --list prints each applet's name and information text; --open N opens applet N
// with the host's window as its parent. Then it stops the applets, ends the library and unloads it.

#include "CControlPanelHost.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Arguments {
    bool list = false;
    long open = -1;
    std::string library;
    bool valid = false;
};

Arguments Parse(int argc, wxChar** argv)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = wxString(argv[i]).utf8_string();
        if (argument == "--list") {
            arguments.list = true;
        } else if (argument == "--open" && i + 1 < argc) {
            char* end = nullptr;
            const std::string number = wxString(argv[++i]).utf8_string();
            arguments.open = std::strtol(number.c_str(), &end, 10);
            if (number.empty() || *end != '\0' || arguments.open < 0)
                return arguments;
        } else if (arguments.library.empty() && !argument.empty() && argument[0] != '-') {
            arguments.library = argument;
        } else {
            return arguments;
        }
    }
    arguments.valid = !arguments.library.empty();
    return arguments;
}

}  // namespace

// Outside the unnamed namespace: wxIMPLEMENT_APP defines wxGetApp for it with external linkage.
class CplHostApp final : public wxApp {
public:
    bool OnInit() override { return true; }

    int OnRun() override
    {
        const Arguments arguments = Parse(argc, argv);
        if (!arguments.valid) {
            std::fprintf(stderr, "usage: cplhost [--list] [--open N] LIBRARY\n");
            return 2;
        }
        platform::CControlPanelHost host;
        if (!host.Load(arguments.library)) {
            std::fprintf(stderr, "cplhost: %s\n", host.Error().c_str());
            return 1;
        }
        if (arguments.list)
            for (const auto& applet : host.Applets())
                std::printf("%s\t%s\n", applet.name.c_str(), applet.info.c_str());
        std::fflush(stdout);
        int result = 0;
        if (arguments.open >= 0) {
            // The Control Panel's window, the parent the applet's sheet belongs to; never shown.
            auto* window = new wxFrame(nullptr, wxID_ANY, "Control Panel");
            if (host.Open(static_cast<std::size_t>(arguments.open), window) < 0) {
                std::fprintf(stderr, "cplhost: the library has no applet %ld\n", arguments.open);
                result = 1;
            }
            window->Destroy();
        }
        host.Unload();
        return result;
    }
};

wxIMPLEMENT_APP(CplHostApp);
