#pragma once
// Turns a CNC (G&M code) or HPGL job into the controller's Tarvo text with Translate's translators, as the
// Comtrell control asks when Motionpanel's "Use translator" is set. A command the translator refuses is never
// dropped in silence: the whole job is refused, naming the lines, and nothing of it reaches the machine. A plot
// command outside the HPGL table is passed over as WorkHost's own plot conversion passes it over (a label, a
// character set or size a CAD program writes), and named in the session log the same way: a plot WorkHost
// converts is also one it translates.

#include "IComtrell.h"
#include "JobFileType.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class JobTranslator {
public:
    // How many refused commands a refusal names; it says how many there were in all.
    static constexpr std::size_t kNamedFailures = 5;

    struct Failure {
        long line = 0;   // from 1
        std::string reason;
    };
    struct Result {
        std::string text;
        std::vector<Failure> failures;
        // Plot commands outside the table, passed over (line and name).
        std::vector<Failure> passedOver;
    };
    using Note = std::function<void(const std::string& text)>;

    // `type` is JobFileCnc or JobFileHpgl; `projectFile` holds the translators' keys (empty: their defaults).
    static Result Translate(const std::string& job, JobFileType type, const std::string& projectFile);
    // The translated text, or a ComtrellError (kErrTranslate) that names the refused lines, or says that the
    // job held nothing the machine could run.
    // Commands passed over are told to `note`, when given.
    static std::string TranslateOrThrow(const std::string& job, JobFileType type, const std::string& projectFile,
                                        const Note& note = {});

    // The translator the host hands its control: each job is translated with the control's project file of
    // that moment, which the host keeps in step with its settings.
    static std::function<std::string(const std::string&, JobFileType)> ForControl(IComtrell& control,
                                                                                  Note note = {});
};
