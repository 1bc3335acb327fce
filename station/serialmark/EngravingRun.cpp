/*
 * Drives one run. Engrave opens the job file, StartRun reads its parameters and opens the
 * controller link, and RunEngraveJob handles each part: readiness check, building the program with
 * its issued and logged serial numbers, and streaming it through the HPGL translator. The status
 * timer then calls OnTimer, which polls for the part's end report, records the part, and moves on
 * through NextRepeat over the x/y grid. m_run numbers the run: steps carry it and stop once
 * StillRunning sees it changed, as Cancel bumps it. Failures go through Report and end the run
 * with EndRun.
 */
#include "EngravingRun.h"

#include "BuildItemList.h"
#include "CConfigRegistry.h"
#include "CPlotConverter.h"
#include "JobEnd.h"
#include "MessageCaption.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <thread>

namespace serialmark {

namespace {

constexpr const char* kDuplicateWarning =
    "WARNING: TSQ has encountered a duplicate serial number!\n\nThis can be caused by auto reset fields rolling "
    "over or by somebody changing the starting serial number to a number lower than entries in the job log or by "
    "overriding the serial number to one that has already been engraved. ";
// Local log rows keep only the job name's first 19 characters: a 25-character name loses its last
// 6.
constexpr std::size_t kJobNameInLocalLog = 19;
constexpr const char* kNotEngraved = "Not Engraved";
constexpr const char* kNotFinished = "Not Finished";
constexpr int kCodePurgeOutput = 4;
constexpr const char* kNotStarted = "Run not started: the job file could not be opened.";
constexpr const char* kNoLaterPart = "The run stopped here: no later part was numbered.";

// After No to the duplicate warning the Log still ends where it did, so the next Engrave would propose the same
// number: the operator is told how the station goes on.
std::string NotEngravedAgain(const std::string& number, bool overridden)
{
    // An override holds for one run only: the next Engrave counts on from the Log again.
    if (overridden) {
        return fmt::format("{0} was not engraved, and nothing was sent.\n\nThe override is used up: the next "
                           "Engrave counts on from the last number of the job file's Log.  To engrave {0} after "
                           "all, a supervisor presses Override and enters it again.",
                           number);
    }
    return fmt::format("{0} was not engraved, and nothing was sent.\n\nThe next Engrave proposes {0} again, as "
                       "the job file's Log still ends where it did.  To go on, a supervisor presses Override and "
                       "enters the number to engrave in \"Enter Serial Number Override\"; the numbers after it "
                       "count on from that one.",
                       number);
}

// Fills in only what the link environment lacks; a prompt or caption it already has is kept.
station::LinkEnvironment WithPrompt(station::LinkEnvironment environment, platform::IPrompt* prompt)
{
    if (!environment.prompt) {
        environment.prompt = prompt;
    }
    if (environment.caption.empty()) {
        environment.caption = kMessageCaption;
    }
    return environment;
}

}  // namespace

// m_watch takes its clock from the link seams and falls back to the steady clock, the same choice
// Clock() makes. m_program's status callback captures this.
EngravingRun::EngravingRun(StationSeams seams, StationSetup setup, StationView& view)
    : m_seams(std::move(seams)),
      m_setup(std::move(setup)),
      m_view(view),
      m_link(WithPrompt(m_seams.link, m_seams.prompt)),
      m_watch(m_link, m_seams.link.clock ? *m_seams.link.clock : platform::SteadyClock::Instance()),
      m_job(*m_seams.prompt),
      m_program(ProgramEnvironment{m_seams.prompt, m_seams.pumpOne, m_setup.dataDir,
                                   [this](const std::string& text) { SetStatus(text); }})
{
}

EngravingRun::~EngravingRun()
{
    // Both are closed here too, so a run destroyed mid-part leaves neither the port nor the job
    // file open.
    m_link.Close();
    m_job.Close();
}

void EngravingRun::SetBusy(bool busy)
{
    // m_running and the view's busy state are always set together here.
    m_running = busy;
    m_view.SetBusy(busy);
}

void EngravingRun::Engrave(const RunJob& job)
{
    // While a run is busy, Engrave only offers to abort it: Yes cancels, and either way no new run
    // starts from this call.
    if (m_running) {
        if (Ask("Confirm aborting currently running job.") == platform::IDYES) {
            Cancel();
        }
        return;
    }
    m_jobToRun = job;
    // A new run number makes StillRunning fail for any step still holding the previous number.
    ++m_run;
    m_program.Clear();
    m_firstSerial.clear();
    m_secondSerial.clear();
    m_lastEngraved.clear();
    if (!m_setup.captureFile.empty()) {
        // The capture file is truncated, so it holds only the latest run.
        m_capture.open(m_setup.captureFile, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
        m_captureOpen = m_capture.is_open();
    }
    // A preview never starts the status timer, since nothing is sent and no end report is polled.
    if (!m_preview) {
        Timer(true);
    }
    SetBusy(true);
    m_view.engraveEnabled = false;
    SetStatus("Reading Database...");
    m_job.Close();
    if (!m_job.Open(m_jobToRun.path)) {
        Timer(false);
        SetBusy(false);
        CloseCapture();
        SetStatus(kNotStarted);
        return;
    }
    // Only the first part runs inside this call; later parts start from OnTimer, which has its own
    // catch for job file errors.
    try {
        StartRun();
    } catch (const platform::SqliteError& error) {
        JobFileFailed(error);
    }
}

void EngravingRun::StartRun()
{
    m_startTime = Now();
    m_job.MoveFirstParameters();
    const ParametersRecord parameters = m_job.ReadParameters();
    // Any nonzero units value counts as millimetres.
    m_parameters = {parameters.units != 0, parameters.diameter, parameters.xReps, parameters.xIncrement,
                    parameters.yReps, parameters.yIncrement, parameters.feedrate};
    if (!m_preview && !OpenDefaultConnection()) {
        Timer(false);
        SetStatus("Comm error!");
        CloseCapture();
        m_job.Close();
        SetBusy(false);
        return;
    }
    m_xOffset = 0.0;
    m_yOffset = 0.0;
    m_xRemaining = m_parameters.xRepeats;
    m_part = 1;
    // Repeat counts below 1 count as 1, and the product is taken in long long. With xReps 3 and
    // yReps 0 the run has 3 parts.
    m_parts = static_cast<long long>(std::max(m_parameters.xRepeats, 1L)) * std::max(m_parameters.yRepeats, 1L);
    RunEngraveJob();
}

void EngravingRun::Preview(const RunJob& job)
{
    m_preview = true;
    m_abort = true;   // stays set unless a program is built
    Engrave(job);
    if (!m_abort) {
        if (m_captureOpen) {
            m_capture << m_program.Text();
            m_capture.flush();
        }
        if (m_seams.showPreview) {
            m_seams.showPreview(m_program.Text());
        }
    }
    m_preview = false;
    CloseCapture();
}

bool EngravingRun::OpenDefaultConnection()
{
    if (m_preview) {
        return true;
    }
    const CConfigRegistry config;
    std::string name;
    config.GetDefaultConnection(name);
    SetStatus("Opening Connection...");
    if (name.empty()) {
        Show("No default connection defined!  Please select a default connection from the Motion Controller icon "
             "in the Control Panel.");
        return false;
    }
    const int type = config.GetType(name);
    // Type 1 is opened as a serial port and type 2 as TCP; any other type fails below.
    if (type == 1) {
        std::string port;
        if (!config.GetPort(name, port) || port.empty()) {
            Show("Could not read comm port from registry.");
            return false;
        }
        const int baud = config.GetBaud(name);
        if (baud == 0) {
            Show("Could not read baud rate from registry.");
            return false;
        }
        const int parity = config.GetParity(name);
        if (!m_link.OpenSerial(port, baud, parity)) {
            Show("Could not open default connection (port already open?)");
            return false;
        }
        // Parity 2 is shown as E and any other value as N, as in " Using COM1 9600 N". The TCP
        // branch leaves this text as it was.
        m_view.connection = fmt::format(" Using {} {} {}", port, baud, parity == 2 ? "E" : "N");
        return true;
    }
    if (type == 2) {
        std::string address;
        if (!config.GetIP(name, address) || address.empty()) {
            Show("Could not read IP Address from registry.");
            return false;
        }
        const int port = config.GetIPPort(name);
        if (port == 0) {
            Show("Could not read IP Port rate from registry.");
            return false;
        }
        if (!m_link.OpenTCP(address, static_cast<unsigned>(port))) {
            Show("Could not open default TCP/IP connection (bad IP?)");
            return false;
        }
        return true;
    }
    // Counting an unknown type as opened would log parts that are never sent while the poll waits for ever.
    Show("The default connection has an unknown type.");
    return false;
}

void EngravingRun::RunEngraveJob()
{
    // The run number is taken before any step that can pump messages, so a cancel during the part
    // is seen by StillRunning.
    const unsigned run = m_run;
    SetStatus("Translating HPGL...");
    m_program.Clear();
    // These flags describe the part being built and are cleared for every part.
    m_abort = false;
    m_refused = false;
    m_notLogged = false;
    m_endReport.Reset();
    if (m_preview) {
        // A preview skips the readiness gate: it numbers nothing that would need the controller.
        m_link.CheckReady();
    } else if (!StationTakesThePart(run)) {
        return;
    }
    Pause(100);
    m_program.AppendStart(m_parameters.diameter, m_parameters.feedRate);
    BuildItems(run);
    if (!StillRunning(run)) {
        return;   // cancelled while the part was built: the cancel closed everything
    }
    m_program.AppendEnd();
    // The Engrave button comes back once the program is built; pressed while busy it asks to abort
    // the run.
    m_view.engraveEnabled = true;
    if (m_preview || m_abort) {
        if (!m_preview) {
            // Nothing is sent, so no end report will come: the run ends here.
            Timer(false);
            m_link.Close();
        }
        SetBusy(false);
        m_job.Close();
        // A font refusal outranks a job file write failure when the status is chosen; otherwise
        // the station goes idle.
        SetStatus(m_refused     ? "Run stopped: the font cannot engrave the job."
                  : m_notLogged ? "Job file error!"
                                : "Idle...");
        return;
    }
    // StreamProgram ends the run itself on every failure, so its result is not needed here.
    StreamProgram(run);
}

// A part is numbered and logged only once the controller has said it is ready for it: a number given to a part
// that never reaches the machine would be spent for nothing. After a recovery command (a controller that was
// paused or needed a reset) it gets one more look.
bool EngravingRun::StationTakesThePart(unsigned run)
{
    int ready = m_link.CheckReady();
    if (ready == 0 && StillRunning(run) && m_link.IsOpen()) {
        ready = m_link.CheckReady();
    }
    if (!StillRunning(run)) {
        return false;   // cancelled meanwhile: the cancel closed everything
    }
    if (ready == 1 && m_link.IsOpen()) {
        return true;
    }
    // A lost link is named first, then a closed one, then the controller's own answer. Any code
    // other than 0, 1 or 2 gets the last message.
    const std::string why = m_link.Lost()     ? WhyLinkLost(m_link) + "."
                            : !m_link.IsOpen() ? "the link to it is closed."
                            : ready == 0       ? "it did not become ready after the recovery command."
                            : ready == 2       ? "it reports that it cannot take a job now."
                                               : "it does not report ready to the status query (is the link cut, "
                                                 "or the controller switched off?).";
    Report(fmt::format("The controller is not ready to take {}: {}\n\nThe run stopped here.  {}  No serial number "
                       "was spent on {}: it was neither numbered nor logged.",
                       PartOfRun(), why, LastPartEngraved(), PartOfRun()));
    EndRun("Run stopped: the controller is not ready.");
    return false;
}

// Reads like "part 2 of 6".
std::string EngravingRun::PartOfRun() const { return fmt::format("part {} of {}", m_part, m_parts); }

std::string EngravingRun::LastPartEngraved() const
{
    // Parts run one after another, each only after the one before it ended normally.
    if (m_part <= 1) {
        return "No part of this run was engraved.";
    }
    // At part 3 this reads "The last part engraved was part 2" followed by that part's serial
    // numbers when it had any.
    return fmt::format("The last part engraved was part {}{}.", m_part - 1,
                       m_lastEngraved.empty() ? std::string() : ", " + m_lastEngraved);
}

// Rows left at 0 were never logged and are skipped. The first failed write reports and stops,
// leaving any later row unchanged.
bool EngravingRun::MarkPartRows(const char* status)
{
    try {
        for (const std::int64_t row : m_logRows) {
            if (row != 0) {
                m_job.UpdateLogRow(row, 0, status);
            }
        }
    } catch (const platform::SqliteError& error) {
        Report(fmt::format("The job file {} could not be written:\n\n{}", m_jobToRun.path, error.what()));
        return false;
    }
    return true;
}

void EngravingRun::BuildItems(unsigned run)
{
    CJobItemList items;
    // The whole item list is checked before any item is appended, so a refusal leaves nothing of
    // the part in the program.
    BuildItemList(m_job, items);
    // A part is engraved whole or not at all: a character that a font lacks would leave a text cut short, or
    // the part without its number while the Log counts it as numbered.
    if (const auto why = WhyItemsNotEngravable(items)) {
        RefuseEngraving(*why);
        return;
    }
    for (const auto& item : items) {
        if (!StillRunning(run)) {
            return;
        }
        const std::string spindle =
            (m_jobToRun.dualSpindle && item->type != CJobItem::SerialNumberItem) ? std::string("Both") : item->spindle;
        // Each item is moved by the offsets of the current repeat.
        const double x = item->x + m_xOffset;
        const double y = item->y + m_yOffset;
        if (item->type == CJobItem::GraphicItem) {
            m_program.EngraveGraphic({item->text, item->pause, x, y, item->height, item->rotation, spindle});
        } else if (item->type == CJobItem::TextItem) {
            m_program.EngraveText({item->text, item->pause, x, y, item->height, item->xRef, item->yRef, spindle,
                                   item->rotation, item->font},
                                  m_parameters.millimetres);
        } else {
            EngraveSerialItems(*item, run);
        }
    }
}

// The part's numbers are decided and logged before any of them is engraved: the second spindle's number
// belongs to the same decision as the first, so that no other station can take it in between.
void EngravingRun::EngraveSerialItems(const CJobItem& item, unsigned run)
{
    // Cleared for every part, so a part without a serial number item carries no number or row of
    // the part before.
    m_firstSerial.clear();
    m_secondSerial.clear();
    m_logRows[0] = m_logRows[1] = m_localLogRows[0] = m_localLogRows[1] = 0;
    IssueRequest request;
    request.rule = item.text;
    request.height = item.height;
    request.overrideNumber = m_overrideSerial;
    // The second spindle gets its own number only on a real dual spindle run without an override,
    // because an override names a single number.
    request.secondSpindle = !m_preview && m_jobToRun.dualSpindle && m_overrideSerial.empty();
    // A preview is logged only when the setup asks for it.
    request.log = !m_preview || m_setup.logPreviews;
    request.startTime = m_startTime;
    request.userId = m_setup.userId;
    // The lambda holds item by reference, so it is only valid during this Issue call.
    request.whyNotEngravable = [this, &item](const std::string& number) {
        return m_program.WhyNotEngravable(number, item.font);
    };
    SerialNumberIssuer issuer(m_job, *m_seams.prompt, m_setup.stationId);
    // Every part of the run is numbered for the run's start, the time its Log rows carry: the next part, or the
    // next run, then compares its date with the date this number was made for. A part numbered for a later
    // reading would make every part after midnight look like the first of a new day, and reset again.
    IssuedSerials issued = issuer.Issue(request);
    if (!issued.notEngravable.empty()) {
        RefuseEngraving(issued.notEngravable);
        return;
    }
    if (!issued.duplicates.empty() && !EngraveAgain(issuer, issued, request)) {
        m_abort = true;
        return;
    }
    // The flags are only ever raised here, so an earlier item's abort or failed write survives a
    // later item.
    m_abort = m_abort || issued.abort;
    m_notLogged = m_notLogged || issued.notWritten;
    // With no number issued, or the run cancelled meanwhile, nothing of the serial number goes
    // into the program.
    if (issued.first.empty() || !StillRunning(run)) {
        return;
    }
    // The font was checked, but its files may still fail to read: a part whose number is not engraved whole
    // is not sent, and its rows say so.
    bool engraved = EngraveSerialText(item, issued.first, item.spindle);
    m_firstSerial = issued.first;
    if (engraved && !issued.second.empty()) {
        // The second number goes to the other spindle: "Left" becomes "Right" and anything else
        // becomes "Left".
        engraved = EngraveSerialText(item, issued.second, item.spindle == "Left" ? "Right" : "Left");
        m_secondSerial = issued.second;
    }
    if (!engraved) {
        m_abort = true;
        // These rows are not yet in m_logRows, so only this status is written to them. A write
        // failure here goes on to the caller's catch.
        for (const std::int64_t row : issued.logRows) {
            if (row != 0) {
                m_job.UpdateLogRow(row, 0, kNotEngraved);
            }
        }
        return;
    }
    // Only logged numbers enter m_logRows and the local log, so later status marks and JobEnded
    // touch only rows that exist.
    if (issued.logged) {
        // The view shows the second spindle's number when there is one.
        m_view.lastSerial = " " + (m_secondSerial.empty() ? m_firstSerial : m_secondSerial);
        m_logRows[0] = issued.logRows[0];
        m_logRows[1] = issued.logRows[1];
        m_localLogRows[0] = AddLocalLogRow(m_firstSerial);
        if (!m_secondSerial.empty()) {
            m_localLogRows[1] = AddLocalLogRow(m_secondSerial);
        }
    }
}

// A number the Log holds already is engraved again only when the operator says so.
bool EngravingRun::EngraveAgain(SerialNumberIssuer& issuer, IssuedSerials& issued, const IssueRequest& request)
{
    // Every duplicate needs its own Yes. No is the default button, and the first No stops before
    // RecordAgain is ever called.
    for (const std::string& number : issued.duplicates) {
        const std::string question = std::string(kDuplicateWarning) + "\n\nThe job file's Log holds " + number +
                                     " already.  Engrave it again?";
        if (m_seams.prompt->MessageBox(question, kMessageCaption,
                                       platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2) !=
            platform::IDYES) {
            Show(NotEngravedAgain(number, !request.overrideNumber.empty()), platform::MB_OK | platform::MB_ICONINFORMATION);
            return false;
        }
    }
    return issuer.RecordAgain(issued, request);
}

std::optional<std::string> EngravingRun::WhyItemsNotEngravable(const CJobItemList& items) const
{
    for (const auto& item : items) {
        if (item->type == CJobItem::TextItem) {
            if (auto why = m_program.WhyNotEngravable(item->text, item->font)) {
                return fmt::format("The text \"{}\" cannot be engraved: {}", item->text, *why);
            }
        } else if (item->type == CJobItem::SerialNumberItem && item->height > 0.0) {
            // The date elements are the run's start's, and a counter may reach every character of its type.
            const std::string characters =
                m_overrideSerial.empty()
                    ? CharactersOfRule(item->text, SerialRun{*m_seams.prompt, m_startTime, m_setup.stationId, false})
                    : m_overrideSerial;
            if (characters.empty()) {
                continue;
            }
            if (auto why = m_program.WhyNotEngravable(characters, item->font)) {
                const std::string what = m_overrideSerial.empty() ? "of the rule " + item->text
                                                                   : m_overrideSerial;
                return fmt::format("The serial number {} cannot be engraved: {}", what, *why);
            }
        }
    }
    return std::nullopt;
}

void EngravingRun::RefuseEngraving(const std::string& why)
{
    m_abort = true;
    m_refused = true;
    Report(why + "\n\nNothing of this part was engraved or logged.");
}

bool EngravingRun::EngraveSerialText(const CJobItem& item, const std::string& number, const std::string& spindle)
{
    return m_program.EngraveText({number, item.pause, item.x + m_xOffset, item.y + m_yOffset, item.height, item.xRef,
                           item.yRef, spindle, item.rotation, item.font},
                          m_parameters.millimetres);
}

// The program is copied before streaming, so pumped messages cannot change what is being sent.
bool EngravingRun::StreamProgram(unsigned run)
{
    SetStatus("Engraving Job...");
    const std::string program = m_program.Text();
    const int length = static_cast<int>(program.size());
    bool started = false;
    bool refused = false;
    m_lastSent = Clock().Now();
    m_toldNoData = false;
    {
        CPlotConverter converter(m_seams.translatorProject.c_str());
        StreamingSink sink([this](const char* bytes, int count) { return SendPart(bytes, count); },
                           m_seams.pumpOne, m_captureOpen ? &m_capture : nullptr);
        // m_sink is set only while the translator streams; OnTimer and Cancel use it to tell that
        // a part is still being sent.
        m_sink = &sink;
        // LoadBuffer runs only when DoMotion succeeded; either failing means nothing was handed
        // over.
        started = converter.DoMotion(&sink, &sink) && converter.LoadBuffer(program.c_str(), length, 0, length);
        if (started) {
            long position = -1;
            converter.StepTo(position, true, true);
        }
        m_sink = nullptr;
        refused = sink.Refused();
    }
    if (!StillRunning(run)) {
        return false;   // cancelled while streaming
    }
    if (!started) {
        MarkPartRows(kNotEngraved);
        Show("The engraving program could not be handed to the HPGL translator.");
        EndRun("Comm error!");
        return false;
    }
    // The sink refused bytes because the link failed mid-part. The controller is told the plot
    // ended when the port is still open, and the part's rows are marked not finished.
    if (refused) {
        if (m_link.IsOpen()) {
            SendText("\nend_plot\n");
        }
        // The part's number went out with the part: it stays spent, and its row says the part was not finished.
        const std::string numbers = PartSerials();
        const bool marked = MarkPartRows(kNotFinished);
        std::string text = fmt::format("The link to the controller failed while {} was being sent: the part was "
                                       "not finished{}.",
                                       PartOfRun(),
                                       m_link.Lost() ? " (" + WhyLinkLost(m_link) + ")" : std::string());
        if (!numbers.empty()) {
            text += fmt::format("  Its serial number {} is spent{}.", numbers,
                                marked ? fmt::format(": the job file's Log keeps it with the status \"{}\"", kNotFinished)
                                       : std::string());
        }
        Report(fmt::format("{}\n\n{}  {}", text, kNoLaterPart, LastPartEngraved()));
        EndRun("Comm error!");
        return false;
    }
    // The controller watch starts only after the whole program has gone out; OnTimer checks it
    // against what arrives.
    m_watch.Start(m_seams.controllerLostAfter);
    return true;
}

// Any progress stamps m_lastSent. A zero send after controllerLostAfter has passed since the last
// progress reports a stalled line; a negative result does neither.
int EngravingRun::SendPart(const char* bytes, int count)
{
    const int sent = m_link.Send(bytes, count);
    const auto now = Clock().Now();
    if (sent > 0) {
        m_lastSent = now;
        NoteLineTakesData(true);
    } else if (sent == 0 && now - m_lastSent >= m_seams.controllerLostAfter) {
        NoteLineTakesData(false);
    }
    return sent;
}

void EngravingRun::NoteLineTakesData(bool takes)
{
    // The stall is reported once, and the status line returns to "Engraving Job..." when data
    // flows again. m_toldNoData is cleared for each stream.
    if (takes || m_toldNoData) {
        if (takes && m_toldNoData) {
            m_toldNoData = false;
            SetStatus("Engraving Job...");
        }
        return;
    }
    m_toldNoData = true;
    SetStatus(fmt::format("The controller takes no data on {}: {} waits to be sent.", m_link.LinkName(),
                          PartOfRun()));
    const std::string numbers = PartSerials();
    const std::string text = fmt::format(
        "The controller takes no data on its line {}: no byte of {}{} has gone out for {}.  Is its cable in, and "
        "does its handshake let data through?\n\nThe run waits for the line to take data again.  Cancel ends the "
        "run, and the part is then recorded \"{}\".",
        m_link.LinkName(), PartOfRun(), numbers.empty() ? std::string() : " (" + numbers + ")",
        SecondsText(m_seams.controllerLostAfter), kNotFinished);
    std::fprintf(stderr, "Serialmark: %s\n", text.c_str());
    Show(text, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void EngravingRun::ControllerLost(const std::string& why)
{
    std::string text = fmt::format("The controller was lost while {} ran on it: {}.\n\nThe part may be unfinished: "
                                   "its program was sent, but its end was never reported.",
                                   PartOfRun(), why);
    // The message names the no-end status only when the part's first row was logged.
    if (const std::string numbers = PartSerials(); !numbers.empty()) {
        text += fmt::format("  Its serial number {} is spent{}.", numbers,
                            m_logRows[0] != 0
                                ? fmt::format(": the job file's Log keeps it with the status \"{}\", as its end "
                                              "was not seen",
                                              CJobDatabase::kNoEndOfJob)
                                : std::string());
    }
    Report(fmt::format("{}\n\n{}  {}", text, kNoLaterPart, LastPartEngraved()));
    EndRun("Run stopped: the controller was lost.");
}

void EngravingRun::LinkLostAfterPart(bool ended, bool toolTimesRead)
{
    // Only a normal end leaves later parts unstarted here; m_part is the part that just ended, so
    // it is named as the last engraved.
    const bool partsLeft = ended && m_part < m_parts;
    std::string text = fmt::format("The link to the controller was lost after {} ended: {}.", PartOfRun(),
                                   WhyLinkLost(m_link));
    if (!toolTimesRead) {
        text += "  The part's tool times could not be read.";
    }
    if (partsLeft) {
        text += fmt::format("\n\n{}  The last part engraved was part {}{}.", kNoLaterPart, m_part,
                            m_lastEngraved.empty() ? std::string() : ", " + m_lastEngraved);
    }
    Report(text);
    EndRun(partsLeft ? "Run stopped: the controller was lost." : "Idle...");
}

std::string EngravingRun::PartSerials() const
{
    return m_secondSerial.empty() ? m_firstSerial : m_firstSerial + " and " + m_secondSerial;
}

void EngravingRun::NextRepeat()
{
    // The x repeats run inside each y row. With xRepeats 2 and yRepeats 2, the parts sit at (0,0),
    // (xi,0), (0,yi) and (xi,yi). yRepeats itself counts down, while m_parts stays as computed at
    // the start.
    if (--m_xRemaining > 0) {
        m_xOffset += m_parameters.xIncrement;
        ++m_part;
        RunEngraveJob();
        return;
    }
    if (--m_parameters.yRepeats > 0) {
        m_yOffset += m_parameters.yIncrement;
        m_xOffset = 0.0;
        m_xRemaining = m_parameters.xRepeats;
        ++m_part;
        RunEngraveJob();
        return;
    }
    // All repeats are done, so the run ends normally.
    m_link.Close();
    m_job.Close();
    CloseCapture();
    SetBusy(false);
    SetStatus("Idle...");
}

void EngravingRun::OnTimer()
{
    // The timer is stopped at each tick and restarted only where the poll goes on, so a tick never
    // runs inside another.
    Timer(false);
    if (!m_running) {
        return;
    }
    if (m_sink) {
        // The tick came through the pump of a part still streaming: a report read now would start the next
        // part inside this one. The poll resumes once the stream has handed over its last text.
        Timer(true);
        return;
    }
    std::string received;
    // Up to 1024 bytes are read per tick. Feed keeps partial text between ticks and yields a code
    // only once a whole end report is in.
    const int count = m_link.Receive(received, 1024);
    const auto code = m_endReport.Feed(received);
    if (!code) {
        if (const auto lost = m_watch.Check(count)) {
            ControllerLost(*lost);
            return;
        }
        NoteLineTakesData(!m_watch.TakesNoData());
        // Showing the no-data message can let other window messages run, so a cancel there ends
        // the poll.
        if (!m_running) {
            return;
        }
        Timer(true);
        return;
    }
    m_watch.Stop();
    const Completion completion = CompletionFor(*code);
    try {
        const bool toolTimesRead = JobEnded(completion.status, completion.letter);
        if (*code == '0') {
            // Only a normal end ('0') counts the part as engraved for later messages.
            m_lastEngraved = PartSerials();
        }
        if (m_link.Lost()) {
            LinkLostAfterPart(*code == '0', toolTimesRead);
            return;
        }
        if (*code == '0') {
            NextRepeat();
            // NextRepeat may have ended the run or hit a failure, so the poll is restarted only
            // while it still runs.
            if (m_running) {
                Timer(true);
            }
            return;
        }
    } catch (const platform::SqliteError& error) {
        JobFileFailed(error);
        return;
    }
    // Any end code other than '0' is recorded, then ends the run.
    EndRun("Idle...");
}

// Every failure of the job file ends the run where it stands: what the file took so far stays in it, and
// nothing more is sent.
void EngravingRun::JobFileFailed(const platform::SqliteError& error)
{
    m_abort = true;
    // A stream still under way is stopped, so nothing more of the part goes out.
    if (m_sink) {
        m_sink->Stop();
    }
    Report(fmt::format("The job file {} could not be used:\n\n{}", m_jobToRun.path, error.what()));
    EndRun("Job file error!");
}

void EngravingRun::Report(const std::string& text)
{
    // Each report goes to stderr as well as to the operator.
    std::fprintf(stderr, "Serialmark: %s\n", text.c_str());
    Show(text, platform::MB_OK | platform::MB_ICONSTOP);
}

bool EngravingRun::SendText(const std::string& text)
{
    // True only when the link takes every byte in one send.
    return m_link.Send(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
}

bool EngravingRun::JobEnded(const std::string& status, char letter)
{
    JobEndServices services{m_seams.prompt, m_seams.pumpOne, m_seams.pause, m_seams.link.clock,
                            [this](const std::string& text) { Report(text); }};
    JobEnd end(m_link, std::move(services));
    // The tool times are read from the controller before the part is recorded; their completeness
    // is returned so the caller can mention it.
    const ToolTimes times = end.QueryToolTimes();
    EndedPart part;
    part.status = status;
    part.letter = letter;
    part.serials[0] = m_firstSerial;
    part.serials[1] = m_secondSerial;
    std::copy(std::begin(m_logRows), std::end(m_logRows), std::begin(part.logRows));
    std::copy(std::begin(m_localLogRows), std::end(m_localLogRows), std::begin(part.localLogRows));
    // Previews and overridden numbers are not recorded in the job file by this end.
    part.logToJobFile = !m_preview && m_overrideSerial.empty();
    // Record also returns the cycle time shown in the view.
    m_view.cycleTime = end.Record(part, times, m_job, m_localLog, m_setup.localLogFile);
    m_view.ShowLapseTimes();
    return times.complete;
}

std::int64_t EngravingRun::AddLocalLogRow(const std::string& serialNumber)
{
    if (!m_localLog) {
        // 0 means no local row. It is returned when there is no local log or the write fails, and
        // rows left at 0 are skipped later.
        return 0;
    }
    try {
        // The row carries the run's start time, the same time as the job file's rows.
        return m_localLog->AddRow(m_jobToRun.name.substr(0, kJobNameInLocalLog), CJobDatabase::FormatEventTime(m_startTime),
                           m_setup.userId, m_setup.stationId, serialNumber);
    } catch (const platform::SqliteError& error) {
        Report(fmt::format("The local log {} could not be written:\n\n{}", m_setup.localLogFile, error.what()));
    }
    return 0;
}

void EngravingRun::Cancel()
{
    // A part cut off while its program was still on its way (streaming, or waiting in the output queue of a line
    // that took no data): the rest never reaches the machine, and its rows say it was not finished.
    const bool cutOffInTheSend = m_sink || (m_watch.Watching() && m_link.OutputQueued() > 0);
    Timer(false);
    m_watch.Stop();
    if (m_sink) {
        m_sink->Stop();   // the stream running under this cancel sends nothing more
    }
    if (cutOffInTheSend) {
        if (m_link.OutputQueued() > 0) {
            m_link.Control(kCodePurgeOutput);   // nor would closing the port wait for them to drain
        }
        MarkPartRows(kNotFinished);
    }
    m_job.Close();
    if (m_link.IsOpen()) {
        SendText("\nend_plot\n");
    }
    m_link.Close();
    CloseCapture();
    SetBusy(false);
    SetStatus("Job Cancelled...");
    m_view.connection.clear();
    // Any step that still holds the old run number now stops at its next StillRunning check.
    ++m_run;
}

void EngravingRun::EndRun(const std::string& status)
{
    // Same teardown as Cancel, except that it sends no end of plot and keeps the run number.
    Timer(false);
    m_watch.Stop();
    m_job.Close();
    m_link.Close();
    CloseCapture();
    SetBusy(false);
    SetStatus(status);
}

void EngravingRun::CloseCapture()
{
    if (m_capture.is_open()) {
        m_capture.close();
    }
    m_captureOpen = false;
}

void EngravingRun::Show(const std::string& text, unsigned style)
{
    m_seams.prompt->MessageBox(text, kMessageCaption, style);
}

int EngravingRun::Ask(const std::string& text)
{
    return m_seams.prompt->MessageBox(text, kMessageCaption, platform::MB_YESNO | platform::MB_ICONQUESTION);
}

void EngravingRun::Pause(int milliseconds)
{
    if (m_seams.pause) {
        m_seams.pause(milliseconds);
    } else {
        // Without a pause seam this blocks the thread, and no window messages run meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}


void EngravingRun::Timer(bool start)
{
    if (m_seams.statusTimer) {
        m_seams.statusTimer(start);
    }
}

platform::IClock& EngravingRun::Clock() const
{
    return m_seams.link.clock ? *m_seams.link.clock : platform::SteadyClock::Instance();
}

std::tm EngravingRun::Now() const
{
    if (m_seams.localTime) {
        return m_seams.localTime();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

}  // namespace serialmark
